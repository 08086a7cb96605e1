#include "shell/web/layoutreader.h"

#include "shell/common/formbuilder.h"
#include "shell/common/formlayout.h"

#include <utility>

LayoutReader::LayoutReader(TForm1& form)
    : m_form(form)
{
}

// The window owns the control, which the page shows at its stored place with its stored size.
template<typename T>
T* LayoutReader::place(std::unique_ptr<T> control, const ComponentLayout& component)
{
    control->SetBounds(component.Left, component.Top, component.Width, component.Height);
    return m_form.own(std::move(control));
}

template<>
TImage* LayoutReader::make<TImage>(const ComponentLayout& component)
{
    return place(std::make_unique<TImage>(component.name), component);
}

template<>
TButton* LayoutReader::make<TButton>(const ComponentLayout& component)
{
    return place(std::make_unique<TButton>(component.name), component);
}

template<>
TEdit* LayoutReader::make<TEdit>(const ComponentLayout& component)
{
    return place(std::make_unique<TEdit>(component.name), component);
}

template<>
TLabel* LayoutReader::make<TLabel>(const ComponentLayout& component)
{
    return place(std::make_unique<TLabel>(component.name), component);
}

template<>
TimerComponent* LayoutReader::make<TimerComponent>(const ComponentLayout& component)
{
    return m_form.own(std::make_unique<TimerComponent>(component.name));
}

// An error that escapes a click is reported where the click is delivered.
void LayoutReader::bindClick(TButton* button, std::function<void()> click)
{
    button->OnClick = std::move(click);
}

void LayoutReader::setTabOrder(std::vector<Control*> order)
{
    m_form.setTabOrder(std::move(order));
}

void LayoutReader::setFormProperties(const FormLayout& layout)
{
    m_form.setLayout(layout.ClientWidth, layout.ClientHeight);
}

// After the makers of the components, which the shared builder calls.
bool LayoutReader::read(std::string_view name)
{
    const std::optional<std::string_view> text = storedLayout(name);
    if (!text)
        return false;
    buildForm(m_form, FormLayout::read(*text), *this);
    return true;
}
