#pragma once

#include "shell/common/form1base.h"
#include "shell/common/ownedcomponents.h"
#include "shell/common/windowplacement.h"
#include "shell/win32/tbutton.h"
#include "shell/win32/tedit.h"
#include "shell/win32/timage.h"
#include "shell/win32/timercomponent.h"
#include "shell/win32/tlabel.h"
#include "shell/win32/windowprocedure.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The window's components on the window system's own controls and timers.
struct Win32Components {
    using Sender = Component;
    using Control = ::Control;
    using Button = TButton;
    using Edit = TEdit;
    using Image = TImage;
    using Label = TLabel;
    using Timer = TimerComponent;
};

// The program's one window: the shared form over the window system's own windows. It owns its
// components, whose windows are its children.
class TForm1 : public Form1Base<Win32Components>, public OwnedComponents<Component> {
public:
    explicit TForm1(FormOwner& owner);
    ~TForm1() override;

    HWND Handle() const { return m_handle; }
    void Show();

    // What the layout reader gives the window: its own values, its components, and the focus order.
    void setLayout(const std::wstring& caption, int left, int top, int clientWidth, int clientHeight);
    // Takes the factor that setLayout will give the window, before any control is made.
    void takeFactorOf(int left, int top, int clientWidth, int clientHeight);
    // Where a control of the stored place and size is made at the window's factor, in its font.
    ControlPlace placeOf(int left, int top, int width, int height) const
    {
        return {left, top, width, height, m_factor, m_font};
    }
    void setTabOrder(const std::vector<Control*>& order);

    TRect ClientRect() const override;

    // What follows each command of the window's buttons that ran to its end (what screen readers are
    // told of the drawing).
    void setOnCommandCompleted(std::function<void()> handler) { m_onCommandCompleted = std::move(handler); }

protected:
    void commandCompleted() override;

private:
    friend LRESULT CALLBACK ownerWindowProcedure<TForm1>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void rescale(int factor);
    WindowPlacement placementOf(int left, int top, int clientWidth, int clientHeight) const;
    void placeAgain(UINT dpi, POINT frameTopLeft, const ScreenRectangle& workArea);
    void placeAgainWhereItIs();
    void apply(const WindowPlacement& placement);
    // The control of one of the window's own child windows; null for any other window.
    Control* childControl(HWND window) const;

    HWND m_handle = nullptr;
    HFONT m_font = nullptr;
    int m_factor = 1;
    SIZE m_clientSize{0, 0};
    HWND m_lastFocus = nullptr;
    std::function<void()> m_onCommandCompleted;
};

// The one window of the program.
extern TForm1* Form1;
