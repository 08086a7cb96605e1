#include "tform1.h"

#include "accessibility.h"
#include "errors.h"
#include "tapplication.h"

#include <QCloseEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>

TForm1* Form1 = nullptr;

namespace {

using Handler = void (TForm1::*)(QObject*);

// The handlers that the layout may name, by name.
const std::map<QString, Handler>& handlerTable()
{
    static const std::map<QString, Handler> table{
        {QStringLiteral("Button1Click"), &TForm1::Button1Click},
        {QStringLiteral("Button2Click"), &TForm1::Button2Click},
        {QStringLiteral("Button3Click"), &TForm1::Button3Click},
        {QStringLiteral("Button4Click"), &TForm1::Button4Click},
        {QStringLiteral("FormCreate"), &TForm1::FormCreate},
        {QStringLiteral("Timer1Timer"), &TForm1::Timer1Timer},
        {QStringLiteral("Timer2Timer"), &TForm1::Timer2Timer},
        {QStringLiteral("Timer3Timer"), &TForm1::Timer3Timer},
    };
    return table;
}

[[noreturn]] void layoutError(const QString& what)
{
    throw EReadError("Error reading Form1: " + what.toStdString());
}

bool isTerminating()
{
    return Application && Application->Terminated();
}

void runReported(const std::function<void()>& work)
{
    Application->reportErrors(work);
}

} // namespace

TForm1::TForm1()
{
    setWindowTitle(QStringLiteral("Form1"));
}

void TForm1::ReadLayout(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly) && !RequireDerivedFormResource)
        return;   // a window without a stored layout keeps its defaults and has no components
    if (!file.isOpen())
        throw EResNotFound("Form resource TForm1 not found. For resourceless forms CreateNew constructor must be"
                           " used. See the global variable RequireDerivedFormResource.");
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        layoutError(parseError.errorString());
    const QJsonObject layout = document.object();
    applyFormProperties(layout);
    for (const QJsonValue component : layout.value(u"components").toArray())
        readComponent(component.toObject());
    bindReferences();
    applyTabOrder();
    describeForScreenReaders(*this);
    // Timers decide once, after the whole layout is read, whether they run.
    for (TimerComponent* timer : {Timer1Component, Timer2Component, Timer3Component})
        timer->timer().EndLoading();
    if (m_onCreate)
        runReported([this] { (this->*m_onCreate)(this); });
}

void TForm1::applyFormProperties(const QJsonObject& layout)
{
    if (layout.value(u"class").toString() != u"TForm1")
        layoutError(QStringLiteral("the layout is not that of TForm1"));
    const QJsonObject properties = layout.value(u"properties").toObject();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString& key = it.key();
        if (key == u"Caption")
            setWindowTitle(it.value().toString());
        else if (key == u"OnCreate")
            m_onCreate = handler(it.value());
        else if (key != u"Left" && key != u"Top" && key != u"ClientWidth" && key != u"ClientHeight")
            layoutError(QStringLiteral("unknown property %1 of Form1").arg(key));
    }
    // The stored position is the frame's top left corner, used unchanged; the size is the client area's.
    move(properties.value(u"Left").toInt(), properties.value(u"Top").toInt());
    resize(properties.value(u"ClientWidth").toInt(), properties.value(u"ClientHeight").toInt());
}

void TForm1::readComponent(const QJsonObject& component)
{
    const QString className = component.value(u"class").toString();
    const QString name = component.value(u"name").toString();
    if (className == u"TTimer") {
        auto* timer = new TimerComponent(this, isTerminating);
        timer->setObjectName(name);
        timer->timer().BeginLoading();
        readTimer(timer, component);
        return;
    }
    QWidget* control = nullptr;
    if (className == u"TImage")
        control = new TImage(this);
    else if (className == u"TButton")
        control = new TButton(this);
    else if (className == u"TEdit")
        control = new TEdit(this);
    else if (className == u"TLabel")
        control = new TLabel(this);
    else
        layoutError(QStringLiteral("unknown class %1 of %2").arg(className, name));
    control->setObjectName(name);
    readControl(control, component);
}

// Applies a control's stored values: place, size, focus order, and what its class has of its own.
void TForm1::readControl(QWidget* control, const QJsonObject& component)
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
bool TForm1::readOwnProperty(QWidget* control, const QString& key, const QJsonValue& value)
{
    if (auto* button = qobject_cast<TButton*>(control)) {
        if (key == u"Caption")
            button->setText(value.toString());
        else if (key == u"OnClick")
            connect(button, &QPushButton::clicked, this,
                    [this, button, clicked = handler(value)] { runReported([&] { (this->*clicked)(button); }); });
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

void TForm1::readTimer(TimerComponent* timer, const QJsonObject& component)
{
    timer->setTickRunner(runReported);
    for (auto it = component.begin(); it != component.end(); ++it) {
        const QString& key = it.key();
        const QJsonValue value = it.value();
        if (key == u"Enabled")
            timer->timer().SetEnabled(value.toBool());
        else if (key == u"Interval")
            timer->timer().SetInterval(static_cast<std::uint32_t>(value.toInteger()));
        else if (key == u"OnTimer")
            timer->timer().SetOnTimer([this, timer, ticked = handler(value)] { (this->*ticked)(timer); });
        // A timer's stored place only shows at design time.
        else if (key != u"class" && key != u"name" && key != u"Left" && key != u"Top")
            layoutError(QStringLiteral("unknown property %1 of %2").arg(key, timer->objectName()));
    }
}

TForm1::Handler TForm1::handler(const QJsonValue& name) const
{
    const auto found = handlerTable().find(name.toString());
    if (found == handlerTable().end())
        layoutError(QStringLiteral("TForm1 has no handler %1").arg(name.toString()));
    return found->second;
}

template<typename T>
T* TForm1::reference(const char* name) const
{
    auto* component = findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!component)
        layoutError(QStringLiteral("the layout has no %1").arg(QString::fromLatin1(name)));
    return component;
}

void TForm1::bindReferences()
{
    Button1 = reference<TButton>("Button1");
    Button2 = reference<TButton>("Button2");
    Button3 = reference<TButton>("Button3");
    Button4 = reference<TButton>("Button4");
    Edit1 = reference<TEdit>("Edit1");
    Edit2 = reference<TEdit>("Edit2");
    Image1 = reference<TImage>("Image1");
    Label1 = reference<TLabel>("Label1");
    Label2 = reference<TLabel>("Label2");
    Timer1Component = reference<TimerComponent>("Timer1");
    Timer2Component = reference<TimerComponent>("Timer2");
    Timer3Component = reference<TimerComponent>("Timer3");
}

// The focus follows the stored order, not the screen; the first control gets the focus.
void TForm1::applyTabOrder()
{
    std::sort(m_tabOrder.begin(), m_tabOrder.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < m_tabOrder.size(); ++i)
        setTabOrder(m_tabOrder[i - 1].second, m_tabOrder[i].second);
    if (!m_tabOrder.empty())
        m_tabOrder.front().second->setFocus();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    Application->Terminate();
    event->accept();
}

void TForm1::Button1Click(QObject*) { unit1::Button1Click(m_unit, *this); }
void TForm1::Button2Click(QObject*) { unit1::Button2Click(m_unit, *this); }
void TForm1::Button3Click(QObject*) { unit1::Button3Click(m_unit, *this); }
void TForm1::Button4Click(QObject*) { unit1::Button4Click(m_unit, *this); }
void TForm1::FormCreate(QObject*) { unit1::FormCreate(m_unit, *this); }
void TForm1::Timer1Timer(QObject*) { unit1::Timer1Timer(m_unit, *this); }
void TForm1::Timer2Timer(QObject*) { unit1::Timer2Timer(m_unit, *this); }
void TForm1::Timer3Timer(QObject*) { unit1::Timer3Timer(m_unit, *this); }
