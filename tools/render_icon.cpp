// Renders the application icon at build time: the first frame of the basic picture, drawn by the
// program's own handlers on its own surface, cut to the square and scaled to each icon size.
//
// Usage: render_icon <output directory> <size>...   writes <output directory>/<size>.png for each size,
// and <size>.argb: the same pixels as 32-bit words in this machine's order, as the program's window
// hands them to the window system, so that the program loads its icon without decoding anything.

#include "modes/form.h"
#include "modes/unit1.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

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

// The square of the first basic picture, as a fresh run shows it one second after "Základný obrázok".
QImage firstBasicPicture()
{
    Unit1 unit;
    IconForm form;
    unit1::FormCreate(unit, form);
    unit1::Button2Click(unit, form);
    unit1::Timer1Timer(unit, form);
    const TCanvas& canvas = form.canvas();
    const QImage surface(reinterpret_cast<const uchar*>(canvas.pixels()), canvas.width(), canvas.height(),
                         static_cast<qsizetype>(canvas.width()) * 4, QImage::Format_RGB32);
    // An icon holds 32 bits per pixel, with an alpha channel; the picture is opaque.
    return surface.copy(0, 0, squareSize, squareSize).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output directory> <size>...\n", argv[0]);
        return EXIT_FAILURE;
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(directory)) {
        std::fprintf(stderr, "%s: cannot make %s\n", argv[0], argv[1]);
        return EXIT_FAILURE;
    }
    const QImage picture = firstBasicPicture();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString path = QDir(directory).filePath(QString::number(size) + QStringLiteral(".png"));
        const QImage icon = picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QFile pixels(QDir(directory).filePath(QString::number(size) + QStringLiteral(".argb")));
        const auto bytes = static_cast<qint64>(icon.sizeInBytes());
        if (size <= 0 || !icon.save(path, "PNG") || !pixels.open(QIODevice::WriteOnly)
            || pixels.write(reinterpret_cast<const char*>(icon.constBits()), bytes) != bytes) {
            std::fprintf(stderr, "%s: cannot write the %s pixel icon\n", argv[0], argv[i]);
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}
