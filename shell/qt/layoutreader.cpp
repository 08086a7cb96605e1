#include "shell/qt/layoutreader.h"

#include "modes/errors.h"
#include "shell/common/formlayout.h"
#include "shell/qt/tform1.h"

#include <QFile>

#include <algorithm>

namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The layout names only handlers that it has checked, and the window has each of them.
TForm1::Handler handlerNamed(const std::string& name)
{
    return TForm1::handler(fromUtf8(name));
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
    const QByteArray text = file.readAll();
    const FormLayout layout = FormLayout::read(std::string_view(text.constData(), text.size()));
    readFormProperties(layout);
    for (const ComponentLayout& component : layout.components)
        readComponent(component);
    bindReferences();
    applyTabOrder(layout);
    return true;
}

void LayoutReader::readFormProperties(const FormLayout& layout)
{
    m_form.setWindowTitle(fromUtf8(layout.Caption));
    if (!layout.OnCreate.empty())
        m_form.OnCreate = handlerNamed(layout.OnCreate);
    // The stored position is the frame's top left corner, used unchanged; the size is the client area's.
    m_form.move(layout.Left, layout.Top);
    m_form.resize(layout.ClientWidth, layout.ClientHeight);
}

void LayoutReader::readComponent(const ComponentLayout& component)
{
    if (component.kind == ComponentClass::TTimer) {
        auto* timer = new TimerComponent(&m_form);
        timer->setObjectName(fromUtf8(component.name));
        timer->timer().BeginLoading();
        readTimer(timer, component);
        return;
    }
    QWidget* control = nullptr;
    switch (component.kind) {
    case ComponentClass::TImage:
        control = new TImage(&m_form);
        break;
    case ComponentClass::TButton: {
        auto* button = new TButton(&m_form);
        button->setText(fromUtf8(component.Caption));
        if (!component.OnClick.empty())
            m_form.bindClick(button, handlerNamed(component.OnClick));
        control = button;
        break;
    }
    case ComponentClass::TEdit: {
        auto* edit = new TEdit(&m_form);
        edit->setText(fromUtf8(component.Text));
        control = edit;
        break;
    }
    case ComponentClass::TLabel: {
        auto* label = new TLabel(&m_form);
        label->setText(fromUtf8(component.Caption));
        control = label;
        break;
    }
    case ComponentClass::TTimer:
        break;
    }
    control->setObjectName(fromUtf8(component.name));
    readControl(control, component);
}

// Applies a control's place and size, and notes its place in the focus order.
void LayoutReader::readControl(QWidget* control, const ComponentLayout& component)
{
    control->setGeometry(component.Left, component.Top, component.Width, component.Height);
    if (auto* label = qobject_cast<TLabel*>(control))
        label->adjustSize();
    m_controls.emplace_back(&component, control);
}

void LayoutReader::readTimer(TimerComponent* timer, const ComponentLayout& component)
{
    timer->timer().SetEnabled(component.Enabled);
    timer->timer().SetInterval(component.Interval);
    if (!component.OnTimer.empty())
        m_form.bindTimer(timer, handlerNamed(component.OnTimer));
}

template<typename T>
T* LayoutReader::component(const char* name) const
{
    auto* found = m_form.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!found)
        throw EReadError("Error reading Form1: the layout has no " + std::string(name));
    return found;
}

// Every reference of the window names a component that the layout has, of the reference's class.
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
void LayoutReader::applyTabOrder(const FormLayout& layout)
{
    std::vector<QWidget*> order;
    for (const ComponentLayout* component : layout.tabOrder()) {
        const auto found = std::find_if(m_controls.begin(), m_controls.end(),
                                        [component](const auto& entry) { return entry.first == component; });
        order.push_back(found->second);
    }
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    if (!order.empty())
        order.front()->setFocus();
}
