#pragma once

#include "shell/common/form1base.h"
#include "shell/common/ownedcomponents.h"
#include "shell/web/tbutton.h"
#include "shell/web/tedit.h"
#include "shell/web/timage.h"
#include "shell/web/timercomponent.h"
#include "shell/web/tlabel.h"

#include <string>
#include <vector>

// The window's components on the page's own elements and timers.
struct WebComponents {
    using Sender = Component;
    using Control = ::Control;
    using Button = TButton;
    using Edit = TEdit;
    using Image = TImage;
    using Label = TLabel;
    using Timer = TimerComponent;
};

// The program's one window: the shared form over the page's elements. On the page it is the form's
// element, which holds its controls, as the build rendered it from the stored layout (formmarkup.h);
// the program without its layout has none. It owns its components.
class TForm1 : public Form1Base<WebComponents>, public OwnedComponents<Component> {
public:
    explicit TForm1(FormOwner& owner);
    ~TForm1() override;

    int element() const { return m_element; }
    void Show();
    // The program has ended: every timer stops for good, the controls take no more input, and what
    // screen readers are told of the drawing area and in the announcement says that it has ended.
    void end();
    // Shows what the handlers drew since the last call.
    void paint();

    // What the layout reader gives the window: its client size, and the focus order.
    void setLayout(int clientWidth, int clientHeight);
    void setTabOrder(std::vector<Control*> order);

    TRect ClientRect() const override;

protected:
    // The drawing area's description and the page's polite announcement say what is drawn now.
    void commandCompleted() override;

private:
    // The drawing area's description and the page's polite announcement, both these words.
    void announce(const std::string& words);

    int m_element;
    int m_announcement;
    bool m_announceVariant = false;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    std::vector<Control*> m_tabOrder;
};

// The one window of the program.
extern TForm1* Form1;
