#pragma once

#include "shell/common/componentlayout.h"

#include <windows.h>

#include <map>

class Component;
class TForm1;
struct FormLayout;

// Builds the components of a TForm1 from its stored layout, the program's resource of that name:
// creates each one in the layout's order, owned by the window, gives it its stored values, and binds
// every event that the layout names to the window's handler of that name. The layout's values and
// names are read and checked below the shell; what the window does not know is an EReadError there.
class LayoutReader {
public:
    explicit LayoutReader(TForm1& form);

    // Reads the layout stored as the resource `resource`; false when there is no such resource.
    bool read(const wchar_t* resource);

    // The first control's id; the others follow in the layout's order.
    static constexpr int firstControlId = 100;

private:
    void build(const FormLayout& layout);
    template<typename T>
    T* component(const FormLayout& layout, const char* name, ComponentClass kind) const;
    void bindReferences(const FormLayout& layout);

    TForm1& m_form;
    std::map<const ComponentLayout*, Component*> m_components;
};
