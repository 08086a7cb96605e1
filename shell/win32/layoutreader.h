#pragma once

#include "shell/win32/tform1.h"

#include <windows.h>

#include <functional>
#include <vector>

struct ComponentLayout;
struct FormLayout;

// Reads a TForm1's stored layout, the program's resource of that name, and makes its components on
// the window system's own windows and timers, owned by the window, with their stored values. Which
// components, in which order, and how their events and references are bound is the shared form
// builder's; the layout's values and names are read and checked below the shell, and what the window
// does not know is an EReadError there.
class LayoutReader {
public:
    explicit LayoutReader(TForm1& form);

    // Reads the layout stored as the resource `resource`; false when there is no such resource.
    bool read(const wchar_t* resource);

    // Makes a component of one of the window's classes, owned by the window, with its stored values.
    template<typename Component>
    Component* make(const ComponentLayout& component);
    void bindClick(TButton* button, std::function<void()> click);
    void setTabOrder(const std::vector<Control*>& order);
    void setFormProperties(const FormLayout& layout);

    // The first control's id; the others follow in the layout's order.
    static constexpr int firstControlId = 100;

private:
    ControlPlace placeOf(const ComponentLayout& component) const;

    TForm1& m_form;
    int m_nextControlId = firstControlId;
};
