// Renders the application icon's picture at build time: the first frame of the basic picture, drawn by
// the program's own handlers on its own surface, cut to its square. tools/icons.py scales it to each
// size of the icon.
//
// Usage: render_icon <file>   writes the square as a binary PPM (P6) image, 600 x 600, 8 bits a channel.

#include "modes/form.h"
#include "modes/unit1.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// The window as the handlers see it, at its layout's size; the timers never tick by themselves here.
class IconForm : public FormView {
public:
    IconForm()
    {
        for (TTimer* timer : {&m_timer1, &m_timer2, &m_timer3}) {
            timer->SetOnTimer([] {});
            timer->SetEnabled(false);
        }
    }

    TCanvas& Image1Canvas() override { return m_canvas; }
    std::int32_t Image1Width() const override { return m_canvas.width(); }
    std::int32_t Image1Height() const override { return m_canvas.height(); }
    std::string Edit1Text() const override { return "100"; }
    std::string Edit2Text() const override { return "100"; }
    TTimer& Timer1() override { return m_timer1; }
    TTimer& Timer2() override { return m_timer2; }
    TTimer& Timer3() override { return m_timer3; }
    TRect ClientRect() const override { return {0, 0, 922, 695}; }

    const TCanvas& canvas() const { return m_canvas; }

private:
    class NoBackend : public TimerBackend {
        bool start(std::uint32_t) override { return true; }
        void stop() override {}
    };

    TCanvas m_canvas{670, 632};
    NoBackend m_backend;
    TTimer m_timer1{m_backend};
    TTimer m_timer2{m_backend};
    TTimer m_timer3{m_backend};
};

constexpr int squareSize = 600;

// The square of the first basic picture, as a fresh run shows it one second after "Základný obrázok",
// as 8-bit red, green and blue.
std::vector<unsigned char> firstBasicPicture()
{
    Unit1 unit;
    IconForm form;
    unit1::FormCreate(unit, form);
    unit1::Button2Click(unit, form);
    unit1::Timer1Timer(unit, form);
    const TCanvas& canvas = form.canvas();
    std::vector<unsigned char> rgb;
    rgb.reserve(std::size_t{squareSize} * squareSize * 3);
    for (int y = 0; y < squareSize; ++y) {
        for (int x = 0; x < squareSize; ++x) {
            const std::uint32_t pixel = canvas.pixels()[std::size_t(y) * std::size_t(canvas.width()) + std::size_t(x)];
            rgb.push_back(static_cast<unsigned char>(pixel >> 16));
            rgb.push_back(static_cast<unsigned char>(pixel >> 8));
            rgb.push_back(static_cast<unsigned char>(pixel));
        }
    }
    return rgb;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return EXIT_FAILURE;
    }
    const std::vector<unsigned char> rgb = firstBasicPicture();
    std::ofstream file(argv[1], std::ios::binary);
    file << "P6\n" << squareSize << ' ' << squareSize << "\n255\n";
    file.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
