#include "shell/web/tform1.h"

#include "modes/errors.h"
#include "shell/common/formlayout.h"
#include "shell/web/layoutreader.h"
#include "shell/web/tapplication.h"

#include <emscripten.h>

#include <map>

TForm1* Form1 = nullptr;

EM_JS(void, kruhySetTitle, (const char* title), {
    document.title = UTF8ToString(title);
});

EM_JS(void, kruhySetSize, (int element, int width, int height), {
    const style = Module.kruhyElements[element].style;
    style.width = width + "px";
    style.height = height + "px";
});

// The form is in the page from the start, hidden until it is shown, so that the components can be
// placed on it as the layout is read.
TForm1::TForm1()
    : m_element(page::createElement(0, "main", "form"))
{
    page::setAttribute(m_element, "hidden", "");
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::ReadLayout(std::string_view name)
{
    if (!LayoutReader(*this).read(name)) {
        if (!RequireDerivedFormResource)
            return;   // a window without a stored layout keeps its defaults and has no components
        throw EResNotFound(resourceNotFoundMessage("TForm1"));
    }
    // Timers decide once, after the whole layout is read, whether they run.
    for (TimerComponent* timer : {Timer1Component, Timer2Component, Timer3Component})
        timer->timer().EndLoading();
    if (OnCreate)
        run(OnCreate, nullptr);
}

// The focus starts on the first control of the focus order.
void TForm1::Show()
{
    page::removeAttribute(m_element, "hidden");
    paint();
    if (!m_tabOrder.empty())
        m_tabOrder.front()->SetFocus();
}

void TForm1::end()
{
    for (const auto& component : m_components) {
        if (auto* timer = dynamic_cast<TimerComponent*>(component.get()))
            timer->halt();
        else if (auto* control = dynamic_cast<Control*>(component.get()))
            control->SetEnabled(false);
    }
}

void TForm1::paint()
{
    if (Image1)
        Image1->paint();
}

TForm1::Handler TForm1::handler(std::string_view name)
{
    static const std::map<std::string_view, Handler> handlers{
        {"Button1Click", &TForm1::Button1Click},
        {"Button2Click", &TForm1::Button2Click},
        {"Button3Click", &TForm1::Button3Click},
        {"Button4Click", &TForm1::Button4Click},
        {"FormCreate", &TForm1::FormCreate},
        {"Timer1Timer", &TForm1::Timer1Timer},
        {"Timer2Timer", &TForm1::Timer2Timer},
        {"Timer3Timer", &TForm1::Timer3Timer},
    };
    const auto found = handlers.find(name);
    return found == handlers.end() ? nullptr : found->second;
}

// The window's caption is the page's title; the page has no place of its own on the screen, so the
// stored position is not applied.
void TForm1::setLayout(const std::string& caption, int clientWidth, int clientHeight)
{
    kruhySetTitle(caption.c_str());
    kruhySetSize(m_element, clientWidth, clientHeight);
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
}

// Tab follows the page's order of the elements, so the controls that take the focus are put in the
// focus order, after those that take none.
void TForm1::setTabOrder(std::vector<Control*> order)
{
    m_tabOrder = std::move(order);
    for (Control* control : m_tabOrder)
        page::append(m_element, control->element());
}

// An error that escapes a click is reported where the click is delivered.
void TForm1::bindClick(TButton* button, Handler handler)
{
    button->OnClick = [this, button, handler] { run(handler, button); };
}

// The timer reports what escapes its ticks itself.
void TForm1::bindTimer(TimerComponent* timer, Handler handler)
{
    timer->timer().SetOnTimer([this, timer, handler] { (this->*handler)(timer); });
}

void TForm1::run(Handler handler, Component* sender)
{
    Application->reportErrors([this, handler, sender] { (this->*handler)(sender); });
}

// The form does not change its size with the browser's window.
TRect TForm1::ClientRect() const
{
    return {0, 0, m_clientWidth, m_clientHeight};
}

void TForm1::Button1Click(Component*) { unit1::Button1Click(m_unit, *this); }
void TForm1::Button2Click(Component*) { unit1::Button2Click(m_unit, *this); }
void TForm1::Button3Click(Component*) { unit1::Button3Click(m_unit, *this); }
void TForm1::Button4Click(Component*) { unit1::Button4Click(m_unit, *this); }
void TForm1::FormCreate(Component*) { unit1::FormCreate(m_unit, *this); }
void TForm1::Timer1Timer(Component*) { unit1::Timer1Timer(m_unit, *this); }
void TForm1::Timer2Timer(Component*) { unit1::Timer2Timer(m_unit, *this); }
void TForm1::Timer3Timer(Component*) { unit1::Timer3Timer(m_unit, *this); }
