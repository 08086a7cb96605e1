#pragma once

#include "shell/common/componentlayout.h"

#include <map>
#include <optional>
#include <string_view>

class Component;
class TForm1;
struct FormLayout;

// The stored layout of that name, built into the program; none in the variant built without it.
std::optional<std::string_view> storedLayout(std::string_view name);

// Builds the components of a TForm1 from its stored layout: creates each one in the layout's order,
// owned by the window, gives it its stored values, and binds every event that the layout names to the
// window's handler of that name. The layout's values and names are read and checked below the shell;
// what the window does not know is an EReadError there.
class LayoutReader {
public:
    explicit LayoutReader(TForm1& form);

    // Reads the stored layout `name`; false when the program has no such layout.
    bool read(std::string_view name);

private:
    void build(const FormLayout& layout);
    template<typename T>
    T* component(const FormLayout& layout, const char* name, ComponentClass kind) const;
    void bindReferences(const FormLayout& layout);

    TForm1& m_form;
    std::map<const ComponentLayout*, Component*> m_components;
};
