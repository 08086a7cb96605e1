#pragma once

#include "shell/qt/tform1.h"

#include <QString>

#include <functional>
#include <vector>

struct ComponentLayout;
struct FormLayout;

// Reads a TForm1's stored layout from the program's resources and makes its components on Qt's
// widgets, owned by the window, with their stored values. Which components, in which order, and how
// their events and references are bound is the shared form builder's; the layout's values and names
// are read and checked below the shell, and what the window does not know is an EReadError there.
class LayoutReader {
public:
    explicit LayoutReader(TForm1& form);

    // Reads the layout stored as `resource`; false when there is no such resource.
    bool read(const QString& resource);

    // Makes a component of one of the window's classes, owned by the window, with its stored values.
    template<typename Component>
    Component* make(const ComponentLayout& component);
    void bindClick(TButton* button, std::function<void()> click);
    void setTabOrder(const std::vector<QWidget*>& order);
    void setFormProperties(const FormLayout& layout);

private:
    template<typename Control>
    Control* place(Control* control, const ComponentLayout& component);

    TForm1& m_form;
};
