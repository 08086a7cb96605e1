#include "shell/web/layoutreader.h"

#include "shell/common/formlayout.h"
#include "shell/web/tform1.h"

LayoutReader::LayoutReader(TForm1& form)
    : m_form(form)
{
}

bool LayoutReader::read(std::string_view name)
{
    const std::optional<std::string_view> text = storedLayout(name);
    if (!text)
        return false;
    const FormLayout layout = FormLayout::read(*text);
    build(layout);
    bindReferences(layout);
    return true;
}

void LayoutReader::build(const FormLayout& layout)
{
    if (!layout.OnCreate.empty())
        m_form.OnCreate = TForm1::handler(layout.OnCreate);
    const int parent = m_form.element();
    for (const ComponentLayout& component : layout.components) {
        Control* control = nullptr;
        switch (component.kind) {
        case ComponentClass::TTimer: {
            auto* timer = m_form.own(std::make_unique<TimerComponent>(component.name));
            timer->timer().BeginLoading();
            timer->timer().SetEnabled(component.Enabled);
            timer->timer().SetInterval(component.Interval);
            if (!component.OnTimer.empty())
                m_form.bindTimer(timer, TForm1::handler(component.OnTimer));
            m_components[&component] = timer;
            continue;
        }
        case ComponentClass::TImage:
            control = m_form.own(std::make_unique<TImage>(component.name, parent));
            break;
        case ComponentClass::TButton: {
            auto* button = m_form.own(std::make_unique<TButton>(component.name, parent, component.Caption));
            if (!component.OnClick.empty())
                m_form.bindClick(button, TForm1::handler(component.OnClick));
            control = button;
            break;
        }
        case ComponentClass::TEdit:
            control = m_form.own(std::make_unique<TEdit>(component.name, parent, component.Text));
            break;
        case ComponentClass::TLabel:
            control = m_form.own(std::make_unique<TLabel>(component.name, parent, component.Caption));
            break;
        }
        control->SetBounds(component.Left, component.Top, component.Width, component.Height);
        m_components[&component] = control;
    }
    std::vector<Control*> order;
    for (const ComponentLayout* component : layout.tabOrder())
        order.push_back(static_cast<Control*>(m_components.at(component)));
    m_form.setTabOrder(std::move(order));
    m_form.setLayout(layout.Caption, layout.ClientWidth, layout.ClientHeight);
}

template<typename T>
T* LayoutReader::component(const FormLayout& layout, const char* name, ComponentClass kind) const
{
    return static_cast<T*>(m_components.at(&layout.component(name, kind)));
}

// Every reference of the window takes the first component of its name and class in the layout.
void LayoutReader::bindReferences(const FormLayout& layout)
{
    m_form.Button1 = component<TButton>(layout, "Button1", ComponentClass::TButton);
    m_form.Button2 = component<TButton>(layout, "Button2", ComponentClass::TButton);
    m_form.Button3 = component<TButton>(layout, "Button3", ComponentClass::TButton);
    m_form.Button4 = component<TButton>(layout, "Button4", ComponentClass::TButton);
    m_form.Edit1 = component<TEdit>(layout, "Edit1", ComponentClass::TEdit);
    m_form.Edit2 = component<TEdit>(layout, "Edit2", ComponentClass::TEdit);
    m_form.Image1 = component<TImage>(layout, "Image1", ComponentClass::TImage);
    m_form.Label1 = component<TLabel>(layout, "Label1", ComponentClass::TLabel);
    m_form.Label2 = component<TLabel>(layout, "Label2", ComponentClass::TLabel);
    m_form.Timer1Component = component<TimerComponent>(layout, "Timer1", ComponentClass::TTimer);
    m_form.Timer2Component = component<TimerComponent>(layout, "Timer2", ComponentClass::TTimer);
    m_form.Timer3Component = component<TimerComponent>(layout, "Timer3", ComponentClass::TTimer);
}
