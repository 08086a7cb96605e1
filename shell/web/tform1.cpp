#include "shell/web/tform1.h"

#include "shell/common/screenreader.h"

#include <emscripten.h>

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
// placed on it as the layout is read. Its first element is a heading that takes no room, the window's
// caption, which a title bar would show. Beside it, a polite live region that takes no room tells
// screen readers what each command has set drawing.
TForm1::TForm1(FormOwner& owner)
    : Form1Base(owner, nullptr)
    , m_element(page::createElement(0, "main", "form"))
    , m_heading(page::createElement(m_element, "h1", "heading"))
    , m_announcement(page::createElement(0, "div", "announcement"))
{
    page::setAttribute(m_element, "hidden", "");
    page::setAttribute(m_announcement, "aria-live", "polite");
}

// The form's elements leave the page with it: a window whose building failed goes at once, and its
// controls' listeners must not outlive them.
TForm1::~TForm1()
{
    page::removeElement(m_element);
    page::removeElement(m_announcement);
    if (Form1 == this)
        Form1 = nullptr;
}

// The focus starts on the first control of the focus order. The page opens at the form's top left
// corner, also where that control lies beyond a viewport too small for the form.
void TForm1::Show()
{
    page::removeAttribute(m_element, "hidden");
    paint();
    if (!m_tabOrder.empty())
        m_tabOrder.front()->SetFocus();
}

void TForm1::end()
{
    for (TimerComponent* timer : ofClass<TimerComponent>())
        timer->halt();
    for (Control* control : ofClass<Control>())
        control->SetEnabled(false);
    announce(std::string(programEnded()));
}

void TForm1::paint()
{
    if (Image1)
        Image1->paint();
}

// The window's caption is the page's title and its heading. The page has no place of its own on the screen, so the
// stored position is not applied.
void TForm1::setLayout(const std::string& caption, int clientWidth, int clientHeight)
{
    kruhySetTitle(caption.c_str());
    page::setText(m_heading, caption);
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

// Each label labels the entry below it, and the entry is named after the label and the button that
// reads it, since both labels read the same. The drawing area is an image with a name.
void TForm1::describeForScreenReaders()
{
    forEachEntry([](TLabel& label, const TEdit& edit, const TButton& button) {
        label.setBuddy(edit);
        page::setAttribute(edit.element(), "aria-label", entryName(label.Caption(), button.Caption()));
    });
    Image1->describe(std::string(drawingAreaName()), std::string(drawingDescription(runningDrawing(*this))));
}

void TForm1::commandCompleted()
{
    announce(std::string(drawingDescription(runningDrawing(*this))));
}

// A live region speaks only a change of its text, so the same words a second time differ from the
// first by an invisible no-break space at their end.
void TForm1::announce(const std::string& words)
{
    if (Image1)
        Image1->describe(std::string(drawingAreaName()), words);
    m_announceVariant = !m_announceVariant;
    page::setText(m_announcement, m_announceVariant ? words : words + "\u00a0");
}

// The form does not change its size with the browser's window.
TRect TForm1::ClientRect() const
{
    return {0, 0, m_clientWidth, m_clientHeight};
}
