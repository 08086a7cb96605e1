#pragma once

#include "modes/canvas.h"
#include "modes/timer.h"

#include <string>

// All that a handler body may use of the window: the picture's canvas and size, the entries'
// texts as typed, the three timers and the window's client rectangle at its current size.
class FormView {
public:
    virtual ~FormView() = default;
    virtual TCanvas& Image1Canvas() = 0;
    virtual std::int32_t Image1Width() const = 0;
    virtual std::int32_t Image1Height() const = 0;
    virtual std::string Edit1Text() const = 0;
    virtual std::string Edit2Text() const = 0;
    virtual TTimer& Timer1() = 0;
    virtual TTimer& Timer2() = 0;
    virtual TTimer& Timer3() = 0;
    virtual TRect ClientRect() const = 0;
};
