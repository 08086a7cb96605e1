#pragma once

#include "shell/web/tform1.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

struct ComponentLayout;
struct FormLayout;

// The stored layout of that name, built into the program; none in the variant built without it.
std::optional<std::string_view> storedLayout(std::string_view name);

// Reads a TForm1's stored layout, built into the program, and makes its components over the page's
// elements that the build rendered from the same layout, and over the page's timers, owned by the
// window. Which components, in which order, and how their events and references are bound is the
// shared form builder's; the layout's values and names are read and checked below the shell, and what
// the window does not know is an EReadError there.
class LayoutReader {
public:
    explicit LayoutReader(TForm1& form);

    // Reads the stored layout `name`; false when the program has no such layout.
    bool read(std::string_view name);

    // The component of that class with its stored values, owned by the window.
    template<class Component>
    Component* make(const ComponentLayout& component);
    void bindClick(TButton* button, std::function<void()> click);
    void setTabOrder(std::vector<Control*> order);
    void setFormProperties(const FormLayout& layout);

private:
    template<typename T>
    T* place(std::unique_ptr<T> control, const ComponentLayout& component);

    TForm1& m_form;
};
