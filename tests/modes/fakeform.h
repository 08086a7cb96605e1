#pragma once

#include "modes/form.h"

#include <string>

// A window with plain fields: a surface of the drawing area's size, two entries, three timers that only record
// whether they run, and a client rectangle the test may shrink.
class FakeForm : public FormView {
public:
    FakeForm()
    {
        for (TTimer* timer : {&timer1, &timer2, &timer3}) {
            timer->SetOnTimer([] {});
            timer->SetEnabled(false);
        }
        timer3.SetInterval(10);
    }

    TCanvas& Image1Canvas() override { return canvas; }
    std::int32_t Image1Width() const override { return canvas.width(); }
    std::int32_t Image1Height() const override { return canvas.height(); }
    std::string Edit1Text() const override { return edit1; }
    std::string Edit2Text() const override { return edit2; }
    TTimer& Timer1() override { return timer1; }
    TTimer& Timer2() override { return timer2; }
    TTimer& Timer3() override { return timer3; }
    TRect ClientRect() const override { return clientRect; }

    bool running(bool timer1On, bool timer2On, bool timer3On) const
    {
        return timer1.running() == timer1On && timer2.running() == timer2On && timer3.running() == timer3On;
    }

    class NullBackend : public TimerBackend {
        bool start(std::uint32_t) override { return true; }
        void stop() override {}
    };

    TCanvas canvas{670, 632};
    std::string edit1 = "100";
    std::string edit2 = "100";
    TRect clientRect{0, 0, 922, 695};
    NullBackend backend;
    TTimer timer1{backend};
    TTimer timer2{backend};
    TTimer timer3{backend};
};
