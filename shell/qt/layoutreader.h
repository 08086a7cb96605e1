#pragma once

#include <QString>

#include <utility>
#include <vector>

class QWidget;
class TForm1;
class TimerComponent;
struct ComponentLayout;
struct FormLayout;

// Builds the components of a TForm1 from its stored layout: creates each one in the layout's order,
// owned by the window, gives it its stored values, and binds every event that the layout names to the
// window's handler of that name. The layout's values and names are read and checked below the shell;
// what the window does not know is an EReadError from there.
class LayoutReader {
public:
    explicit LayoutReader(TForm1& form);

    // Reads the layout stored as `resource`; false when there is no such resource.
    bool read(const QString& resource);

private:
    void readFormProperties(const FormLayout& layout);
    void readComponent(const ComponentLayout& component);
    void readControl(QWidget* control, const ComponentLayout& component);
    void readTimer(TimerComponent* timer, const ComponentLayout& component);
    template<typename T>
    T* component(const char* name) const;
    void bindReferences();
    void applyTabOrder(const FormLayout& layout);

    TForm1& m_form;
    std::vector<std::pair<const ComponentLayout*, QWidget*>> m_controls;
};
