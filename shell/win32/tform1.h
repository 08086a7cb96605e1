#pragma once

#include "modes/form.h"
#include "shell/win32/tbutton.h"
#include "shell/win32/tedit.h"
#include "shell/win32/timage.h"
#include "shell/win32/timercomponent.h"
#include "shell/win32/tlabel.h"
#include "modes/unit1.h"
#include "shell/win32/windowprocedure.h"

#include <windows.h>

#include <memory>
#include <string_view>
#include <vector>

// The program's one window: twelve components and eight handlers, bound to its stored layout by
// name. The handlers' bodies are the program's own logic; this class only hands them the window.
class TForm1 : public FormView {
public:
    using Handler = void (TForm1::*)(Component*);

    TForm1();
    ~TForm1() override;

    // Builds the components from the stored layout, binds their events, then runs OnCreate. The
    // layout is the program's resource of that name; without one, the window keeps its defaults
    // unless a stored layout is required.
    void ReadLayout(const wchar_t* resource);

    HWND Handle() const { return m_handle; }
    void Show();

    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TButton* Button4 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TimerComponent* Timer1Component = nullptr;
    TimerComponent* Timer2Component = nullptr;
    TimerComponent* Timer3Component = nullptr;

    void Button1Click(Component* Sender);
    void Button2Click(Component* Sender);
    void Button3Click(Component* Sender);
    void Button4Click(Component* Sender);
    void FormCreate(Component* Sender);
    void Timer1Timer(Component* Sender);
    void Timer2Timer(Component* Sender);
    void Timer3Timer(Component* Sender);

    // The handler that the layout may name `name`; null for a name the window does not have.
    static Handler handler(std::string_view name);
    // The handler that runs once the window is built.
    Handler OnCreate = nullptr;

    // What the layout reader builds: the window's own values and its components, which it owns.
    void setLayout(const std::wstring& caption, int left, int top, int clientWidth, int clientHeight);
    template<typename T>
    T* own(std::unique_ptr<T> component)
    {
        T* raw = component.get();
        m_components.push_back(std::move(component));
        return raw;
    }
    void setTabOrder(std::vector<Control*> order);
    void bindClick(TButton* button, Handler handler);
    void bindTimer(TimerComponent* timer, Handler handler);

    TCanvas& Image1Canvas() override { return Image1->Canvas(); }
    std::int32_t Image1Width() const override { return Image1->Width(); }
    std::int32_t Image1Height() const override { return Image1->Height(); }
    std::string Edit1Text() const override { return Edit1->Text(); }
    std::string Edit2Text() const override { return Edit2->Text(); }
    TTimer& Timer1() override { return Timer1Component->timer(); }
    TTimer& Timer2() override { return Timer2Component->timer(); }
    TTimer& Timer3() override { return Timer3Component->timer(); }
    TRect ClientRect() const override;

private:
    friend LRESULT CALLBACK ownerWindowProcedure<TForm1>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void run(Handler handler, Component* sender);
    void rescale(int factor);
    TButton* buttonWithId(int id) const;
    Control* focusedControl() const;

    HWND m_handle = nullptr;
    HFONT m_font = nullptr;
    int m_factor = 1;
    SIZE m_clientSize{0, 0};
    HWND m_lastFocus = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<Control*> m_tabOrder;
    Unit1 m_unit;
};

// The one window of the program.
extern TForm1* Form1;
