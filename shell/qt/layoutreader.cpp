#include "layoutreader.h"

#include "errors.h"
#include "tform1.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

[[noreturn]] void layoutError(const QString& what)
{
    throw EReadError("Error reading Form1: " + what.toStdString());
}

TForm1::Handler handlerNamed(const QJsonValue& name)
{
    const TForm1::Handler handler = TForm1::handler(name.toString());
    if (!handler)
        layoutError(QStringLiteral("TForm1 has no handler %1").arg(name.toString()));
    return handler;
}

} // namespace

LayoutReader::LayoutReader(TForm1& form)
    : m_form(form)
{
}

bool LayoutReader::read(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        layoutError(parseError.errorString());
    const QJsonObject layout = document.object();
    readFormProperties(layout);
    for (const QJsonValue component : layout.value(u"components").toArray())
        readComponent(component.toObject());
    bindReferences();
    applyTabOrder();
    return true;
}

void LayoutReader::readFormProperties(const QJsonObject& layout)
{
    if (layout.value(u"class").toString() != u"TForm1")
        layoutError(QStringLiteral("the layout is not that of TForm1"));
    const QJsonObject properties = layout.value(u"properties").toObject();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString& key = it.key();
        if (key == u"Caption")
            m_form.setWindowTitle(it.value().toString());
        else if (key == u"OnCreate")
            m_form.OnCreate = handlerNamed(it.value());
        else if (key != u"Left" && key != u"Top" && key != u"ClientWidth" && key != u"ClientHeight")
            layoutError(QStringLiteral("unknown property %1 of Form1").arg(key));
    }
    // The stored position is the frame's top left corner, used unchanged; the size is the client area's.
    m_form.move(properties.value(u"Left").toInt(), properties.value(u"Top").toInt());
    m_form.resize(properties.value(u"ClientWidth").toInt(), properties.value(u"ClientHeight").toInt());
}

void LayoutReader::readComponent(const QJsonObject& component)
{
    const QString className = component.value(u"class").toString();
    const QString name = component.value(u"name").toString();
    if (className == u"TTimer") {
        auto* timer = new TimerComponent(&m_form);
        timer->setObjectName(name);
        timer->timer().BeginLoading();
        readTimer(timer, component);
        return;
    }
    QWidget* control = nullptr;
    if (className == u"TImage")
        control = new TImage(&m_form);
    else if (className == u"TButton")
        control = new TButton(&m_form);
    else if (className == u"TEdit")
        control = new TEdit(&m_form);
    else if (className == u"TLabel")
        control = new TLabel(&m_form);
    else
        layoutError(QStringLiteral("unknown class %1 of %2").arg(className, name));
    control->setObjectName(name);
    readControl(control, component);
}

// Applies a control's stored values: place, size, focus order, and what its class has of its own.
void LayoutReader::readControl(QWidget* control, const QJsonObject& component)
{
    QRect geometry;
    for (auto it = component.begin(); it != component.end(); ++it) {
        const QString& key = it.key();
        const QJsonValue value = it.value();
        if (key == u"class" || key == u"name")
            continue;
        if (key == u"Left")
            geometry.moveLeft(value.toInt());
        else if (key == u"Top")
            geometry.moveTop(value.toInt());
        else if (key == u"Width")
            geometry.setWidth(value.toInt());
        else if (key == u"Height")
            geometry.setHeight(value.toInt());
        else if (key == u"TabOrder")
            m_tabOrder.emplace_back(value.toInt(), control);
        else if (!readOwnProperty(control, key, value))
            layoutError(QStringLiteral("unknown property %1 of %2").arg(key, control->objectName()));
    }
    control->setGeometry(geometry);
    if (auto* label = qobject_cast<TLabel*>(control))
        label->adjustSize();
}

// A button's caption and click handler, a label's caption, an entry's text; false for anything else.
bool LayoutReader::readOwnProperty(QWidget* control, const QString& key, const QJsonValue& value)
{
    if (auto* button = qobject_cast<TButton*>(control)) {
        if (key == u"Caption")
            button->setText(value.toString());
        else if (key == u"OnClick")
            m_form.bindClick(button, handlerNamed(value));
        else
            return false;
    } else if (auto* label = qobject_cast<TLabel*>(control); label && key == u"Caption") {
        label->setText(value.toString());
    } else if (auto* edit = qobject_cast<TEdit*>(control); edit && key == u"Text") {
        edit->setText(value.toString());
    } else {
        return false;
    }
    return true;
}

void LayoutReader::readTimer(TimerComponent* timer, const QJsonObject& component)
{
    for (auto it = component.begin(); it != component.end(); ++it) {
        const QString& key = it.key();
        const QJsonValue value = it.value();
        if (key == u"Enabled")
            timer->timer().SetEnabled(value.toBool());
        else if (key == u"Interval")
            timer->timer().SetInterval(static_cast<std::uint32_t>(value.toInteger()));
        else if (key == u"OnTimer")
            m_form.bindTimer(timer, handlerNamed(value));
        // A timer's stored place only shows at design time.
        else if (key != u"class" && key != u"name" && key != u"Left" && key != u"Top")
            layoutError(QStringLiteral("unknown property %1 of %2").arg(key, timer->objectName()));
    }
}

template<typename T>
T* LayoutReader::component(const char* name) const
{
    auto* found = m_form.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!found)
        layoutError(QStringLiteral("the layout has no %1").arg(QString::fromLatin1(name)));
    return found;
}

// Every reference of the window names a component that the layout must have made.
void LayoutReader::bindReferences()
{
    m_form.Button1 = component<TButton>("Button1");
    m_form.Button2 = component<TButton>("Button2");
    m_form.Button3 = component<TButton>("Button3");
    m_form.Button4 = component<TButton>("Button4");
    m_form.Edit1 = component<TEdit>("Edit1");
    m_form.Edit2 = component<TEdit>("Edit2");
    m_form.Image1 = component<TImage>("Image1");
    m_form.Label1 = component<TLabel>("Label1");
    m_form.Label2 = component<TLabel>("Label2");
    m_form.Timer1Component = component<TimerComponent>("Timer1");
    m_form.Timer2Component = component<TimerComponent>("Timer2");
    m_form.Timer3Component = component<TimerComponent>("Timer3");
}

// The focus follows the stored order, not the screen; the first control gets the focus.
void LayoutReader::applyTabOrder()
{
    std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1].second, m_tabOrder[i].second);
    if (!m_tabOrder.empty())
        m_tabOrder.front().second->setFocus();
}
