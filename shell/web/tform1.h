#pragma once

#include "modes/form.h"
#include "modes/unit1.h"
#include "shell/web/tbutton.h"
#include "shell/web/tedit.h"
#include "shell/web/timage.h"
#include "shell/web/timercomponent.h"
#include "shell/web/tlabel.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The program's one window, which on the page is the form's element: twelve components and eight
// handlers, bound to its stored layout by name. The handlers' bodies are the program's own logic;
// this class only hands them the window.
class TForm1 : public FormView {
public:
    using Handler = void (TForm1::*)(Component*);

    TForm1();
    ~TForm1() override;

    // Builds the components from the stored layout, binds their events, then runs OnCreate. Without a
    // stored layout the window keeps its defaults, unless a stored layout is required.
    void ReadLayout(std::string_view name);

    int element() const { return m_element; }
    void Show();
    // The program has ended: every timer stops for good and the controls take no more input.
    void end();
    // Shows what the handlers drew since the last call.
    void paint();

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
    void setLayout(const std::string& caption, int clientWidth, int clientHeight);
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
    void run(Handler handler, Component* sender);

    int m_element;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<Control*> m_tabOrder;
    Unit1 m_unit;
};

// The one window of the program.
extern TForm1* Form1;
