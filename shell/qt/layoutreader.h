#pragma once

#include <QJsonObject>
#include <QString>

#include <utility>
#include <vector>

class QWidget;
class TForm1;
class TimerComponent;

// Builds the components of a TForm1 from its stored layout: creates each one in the layout's order,
// owned by the window, gives it its stored values, and binds every event that the layout names to the
// window's handler of that name. A class, property or handler that the window does not know is an
// EReadError.
class LayoutReader {
public:
    explicit LayoutReader(TForm1& form);

    // Reads the layout stored as `resource`; false when there is no such resource.
    bool read(const QString& resource);

private:
    void readFormProperties(const QJsonObject& layout);
    void readComponent(const QJsonObject& component);
    void readControl(QWidget* control, const QJsonObject& component);
    bool readOwnProperty(QWidget* control, const QString& key, const QJsonValue& value);
    void readTimer(TimerComponent* timer, const QJsonObject& component);
    template<typename T>
    T* component(const char* name) const;
    void bindReferences();
    void applyTabOrder();

    TForm1& m_form;
    std::vector<std::pair<int, QWidget*>> m_tabOrder;
};
