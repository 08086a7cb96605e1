#include "shell/web/tform1.h"

#include "shell/common/screenreader.h"
#include "shell/web/formmarkup.h"

TForm1* Form1 = nullptr;

// The form is in the page from the first frame, busy until the program runs, with its controls and,
// beside it, a polite live region that takes no room, which tells screen readers what each command has
// set drawing.
TForm1::TForm1(FormOwner& owner)
    : Form1Base(owner, nullptr)
    , m_element(page::findElement(formmarkup::formId))
    , m_announcement(page::findElement(formmarkup::announcementId))
{
}

// The form's elements leave the page with it: a window whose building failed goes at once, and its
// controls' listeners must not outlive them.
TForm1::~TForm1()
{
    for (const int element : {m_element, m_announcement}) {
        if (element >= 0)
            page::removeElement(element);
    }
    if (Form1 == this)
        Form1 = nullptr;
}

// The focus starts on the first control of the focus order, where the page put it, unless it has been
// moved into the form before the program ran. The page opens at the form's top left corner, also where
// that control lies beyond a viewport too small for the form.
void TForm1::Show()
{
    page::removeAttribute(m_element, "aria-busy");
    paint();
    if (!m_tabOrder.empty() && page::focusedElement() <= 0)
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

// The page's form has the client size from the build; the page has no place of its own on the screen,
// so the stored position is not applied.
void TForm1::setLayout(int clientWidth, int clientHeight)
{
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
}

// Tab follows the page's order of the elements, which the build made the focus order.
void TForm1::setTabOrder(std::vector<Control*> order)
{
    m_tabOrder = std::move(order);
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
