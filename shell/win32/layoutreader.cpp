#include "shell/win32/layoutreader.h"

#include "shell/common/formbuilder.h"
#include "shell/common/formlayout.h"
#include "shell/win32/accessibility.h"
#include "shell/win32/unicode.h"

#include <string_view>
#include <utility>

LayoutReader::LayoutReader(TForm1& form)
    : m_form(form)
{
}

// The window owns the control, which keeps its stored place and size for the window's factor.
template<typename T>
T* LayoutReader::place(std::unique_ptr<T> control, const ComponentLayout& component)
{
    control->SetBounds(component.Left, component.Top, component.Width, component.Height);
    return m_form.own(std::move(control));
}

template<>
TImage* LayoutReader::make<TImage>(const ComponentLayout& component)
{
    return place(std::make_unique<TImage>(component.name, m_nextControlId++, m_form.Handle()), component);
}

template<>
TButton* LayoutReader::make<TButton>(const ComponentLayout& component)
{
    return place(std::make_unique<TButton>(component.name, m_nextControlId++, m_form.Handle(), component.Caption),
                 component);
}

template<>
TEdit* LayoutReader::make<TEdit>(const ComponentLayout& component)
{
    return place(std::make_unique<TEdit>(component.name, m_nextControlId++, m_form.Handle(), component.Text),
                 component);
}

template<>
TLabel* LayoutReader::make<TLabel>(const ComponentLayout& component)
{
    return place(std::make_unique<TLabel>(component.name, m_nextControlId++, m_form.Handle(), component.Caption),
                 component);
}

// A timer's ticks stop counting once the window's owner terminates.
template<>
TimerComponent* LayoutReader::make<TimerComponent>(const ComponentLayout& component)
{
    FormOwner& owner = m_form.owner();
    return m_form.own(std::make_unique<TimerComponent>(component.name, [&owner] { return owner.Terminated(); }));
}

// An error that escapes a click is reported where the click is delivered; a command that ran to its
// end is announced to screen readers.
void LayoutReader::bindClick(TButton* button, std::function<bool()> click)
{
    TForm1& form = m_form;
    button->OnClick = [&form, click = std::move(click)] {
        if (click())
            announceDrawing(form);
    };
}

void LayoutReader::setTabOrder(std::vector<Control*> order)
{
    m_form.setTabOrder(std::move(order));
}

// The window's place and size come last, so that every control is placed at the window's factor.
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
    buildForm(m_form, FormLayout::read(text), *this);
    return true;
}
