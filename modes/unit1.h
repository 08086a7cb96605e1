#pragma once

#include "modes/form.h"

#include <cstdint>
#include <random>

// The program's state: the ball's and the pictures' sizes, the ball's place and steps, and the one
// pseudo-random generator, which is never seeded and so starts from 0 on every run.
struct Unit1 {
    std::int32_t N = 0;
    std::int32_t M = 0;
    std::int32_t X = 0;
    std::int32_t Z = 0;
    std::int32_t DX = 0;
    std::int32_t DZ = 0;
    std::mt19937 generator{0};
};

// A whole number from 0 to range - 1: the upper half of the 64-bit product of the generator's
// next 32-bit output and range.
std::uint32_t Random(std::mt19937& generator, std::uint32_t range);

// The bodies of the window's eight handlers.
namespace unit1 {
void FormCreate(Unit1& unit, FormView& form);
void Button1Click(Unit1& unit, FormView& form);
void Button2Click(Unit1& unit, FormView& form);
void Button3Click(Unit1& unit, FormView& form);
void Button4Click(Unit1& unit, FormView& form);
void Timer1Timer(Unit1& unit, FormView& form);
void Timer2Timer(Unit1& unit, FormView& form);
void Timer3Timer(Unit1& unit, FormView& form);
}
