#include "modes/unit1.h"

#include "modes/strtoint.h"

namespace {

constexpr std::int32_t wrap32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Three numbers from the generator, blue first, then green, then red.
TColor randomColor(std::mt19937& generator)
{
    const auto blue = static_cast<std::uint8_t>(Random(generator, 256));
    const auto green = static_cast<std::uint8_t>(Random(generator, 256));
    const auto red = static_cast<std::uint8_t>(Random(generator, 256));
    return RGBToColor(red, green, blue);
}

// Draws one picture frame: the square, three random circles, and the bottom right circle, which
// is yellow and 120 pixels across in the basic picture, random and size pixels across in the sized one.
void drawPicture(Unit1& unit, TCanvas& canvas, bool sized, std::int32_t size)
{
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clBlue;
    canvas.Rectangle(0, 0, 600, 600);

    struct Corner { std::int32_t left, top; };
    for (const Corner corner : {Corner{390, 90}, Corner{90, 90}, Corner{90, 390}}) {
        canvas.Pen.Color = clRed;
        canvas.Brush.Color = randomColor(unit.generator);
        canvas.Ellipse(corner.left, corner.top, corner.left + 120, corner.top + 120);
    }

    canvas.Pen.Color = clRed;
    canvas.Brush.Color = sized ? randomColor(unit.generator) : clYellow;
    canvas.Ellipse(390, 390, wrap32(390 + std::int64_t{size}), wrap32(390 + std::int64_t{size}));
}

void switchTimers(FormView& form, bool timer1, bool timer2, bool timer3)
{
    form.Timer1().SetEnabled(timer1);
    form.Timer2().SetEnabled(timer2);
    form.Timer3().SetEnabled(timer3);
}

} // namespace

std::uint32_t Random(std::mt19937& generator, std::uint32_t range)
{
    return static_cast<std::uint32_t>(std::uint64_t{generator()} * range >> 32);
}

namespace unit1 {

void FormCreate(Unit1&, FormView& form)
{
    TCanvas& canvas = form.Image1Canvas();
    canvas.FillRect({0, 0, form.Image1Width(), form.Image1Height()});
}

void Button1Click(Unit1&, FormView& form)
{
    TCanvas& canvas = form.Image1Canvas();
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(form.ClientRect());
    switchTimers(form, false, false, false);
}

void Button2Click(Unit1&, FormView& form)
{
    switchTimers(form, true, false, false);
}

void Button3Click(Unit1& unit, FormView& form)
{
    unit.N = StrToInt(form.Edit1Text());
    form.Timer3().SetEnabled(true);
    form.Timer2().SetEnabled(false);
    form.Timer1().SetEnabled(false);
    unit.X = 390;
    unit.Z = 390;
    unit.DZ = 15;
    unit.DX = 15;
}

void Button4Click(Unit1& unit, FormView& form)
{
    unit.M = StrToInt(form.Edit2Text());
    switchTimers(form, false, true, false);
}

void Timer1Timer(Unit1& unit, FormView& form)
{
    drawPicture(unit, form.Image1Canvas(), false, 120);
}

void Timer2Timer(Unit1& unit, FormView& form)
{
    drawPicture(unit, form.Image1Canvas(), true, unit.M);
}

// Paints the ball's place white, moves it one step, paints it yellow, and turns a step where the
// ball has passed a limit; the turn takes effect at the next tick.
void Timer3Timer(Unit1& unit, FormView& form)
{
    TCanvas& canvas = form.Image1Canvas();
    const std::int32_t n = unit.N;
    canvas.Brush.Color = clWhite;
    canvas.Ellipse(unit.X, unit.Z, wrap32(std::int64_t{unit.X} + n), wrap32(std::int64_t{unit.Z} + n));
    unit.X = wrap32(std::int64_t{unit.X} + unit.DX);
    unit.Z = wrap32(std::int64_t{unit.Z} + unit.DZ);
    canvas.Brush.Color = clYellow;
    canvas.Ellipse(unit.X, unit.Z, wrap32(std::int64_t{unit.X} + n), wrap32(std::int64_t{unit.Z} + n));

    const std::int32_t rightLimit = wrap32(std::int64_t{form.Image1Width()} - n - 10);
    const std::int32_t bottomLimit = wrap32(std::int64_t{form.Image1Height()} - n - 10);
    if (unit.X > rightLimit)
        unit.DX = -15;
    if (unit.X < 0)
        unit.DX = 15;
    if (unit.Z > bottomLimit)
        unit.DZ = -15;
    if (unit.Z < 0)
        unit.DZ = 15;
}

} // namespace unit1
