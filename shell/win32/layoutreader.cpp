#include "shell/win32/layoutreader.h"

#include "shell/common/formbuilder.h"
#include "shell/common/formlayout.h"
#include "shell/win32/unicode.h"

#include <string_view>
#include <utility>

LayoutReader::LayoutReader(TForm1& form)
    : m_form(form)
{
}

// Each control is made at its stored place and size at the window's factor, owned by the window.
ControlPlace LayoutReader::placeOf(const ComponentLayout& component) const
{
    return m_form.placeOf(component.Left, component.Top, component.Width, component.Height);
}

template<>
TImage* LayoutReader::make<TImage>(const ComponentLayout& component)
{
    return m_form.own(std::make_unique<TImage>(component.name, m_nextControlId++, m_form.Handle(), placeOf(component)));
}

template<>
TButton* LayoutReader::make<TButton>(const ComponentLayout& component)
{
    return m_form.own(std::make_unique<TButton>(component.name, m_nextControlId++, m_form.Handle(),
                                                placeOf(component), component.Caption));
}

template<>
TEdit* LayoutReader::make<TEdit>(const ComponentLayout& component)
{
    return m_form.own(std::make_unique<TEdit>(component.name, m_nextControlId++, m_form.Handle(),
                                              placeOf(component), component.Text));
}

template<>
TLabel* LayoutReader::make<TLabel>(const ComponentLayout& component)
{
    return m_form.own(std::make_unique<TLabel>(component.name, m_nextControlId++, m_form.Handle(),
                                               placeOf(component), component.Caption));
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

void LayoutReader::setTabOrder(const std::vector<Control*>& order)
{
    m_form.setTabOrder(order);
}

// The window's place and size come last; the controls were made at the factor that they give.
void LayoutReader::setFormProperties(const FormLayout& layout)
{
    m_form.setLayout(toUtf16(layout.Caption), layout.Left, layout.Top, layout.ClientWidth, layout.ClientHeight);
}

// The components are made by the specialisations above.
bool LayoutReader::read(const wchar_t* resource)
{
    HMODULE program = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(program, resource, RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(program, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return false;
    const std::string_view text(static_cast<const char*>(data), SizeofResource(program, found));
    const FormLayout layout = FormLayout::read(text);
    m_form.takeFactorOf(layout.Left, layout.Top, layout.ClientWidth, layout.ClientHeight);
    buildForm(m_form, layout, *this);
    return true;
}
