#include "shell/qt/tapplication.h"

#include "shell/common/programtitle.h"
#include "shell/qt/accessibility.h"
#include "shell/qt/captionfit.h"
#include "shell/qt/errorreport.h"
#include "shell/qt/layoutreader.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <cstdlib>
#include <cstring>

TApplication* Application = nullptr;

namespace {

// Settings the toolkit reads when it starts.
// - Positions and sizes are logical pixels, scaled by the desktop's factor rounded to a whole one
//   (1.25 to 1, 1.5 and 1.75 to 2), so that each surface pixel is a whole block of screen pixels.
// - Frames are small and come every 10 ms: sending them through the X connection is cheaper than a
//   shared-memory image, whose reuse makes every paint wait for the server.
int& withToolkitSettings(int& argc)
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    qputenv("QT_XCB_NO_MITSHM", "1");
    // Qt's GTK platform theme, which GNOME and Xfce sessions load, starts GTK for the desktop's
    // settings; GTK's own accessibility bridge would then register the process a second time on the
    // accessibility bus, as an application with no windows. The toolkit's bridge serves every window.
    qputenv("NO_AT_BRIDGE", "1");
    return argc;
}

// The font in logical pixels, at the 96 dots per inch of a screen at factor 1. The toolkit sizes a
// font in points for the desktop's own dpi, so at Xft.dpi 120, a factor rounded down to 1, text would
// grow by a quarter and outgrow the captions' places; in pixels, it grows by the window's whole factor.
QFont inLogicalPixels(QFont font)
{
    if (font.pointSizeF() > 0)
        font.setPixelSize(qRound(font.pointSizeF() * 96 / 72));
    return font;
}

// The icon's sizes, as the build renders them (KRUHY_ICON_SIZES): square images of 32-bit pixels, stored as they lie
// in memory, so that loading them decodes nothing.
constexpr int iconSizes[] = {KRUHY_ICON_SIZES};

QIcon mainIcon()
{
    QIcon icon;
    for (const int size : iconSizes) {
        const QResource resource(QStringLiteral(":/MAINICON/%1.argb").arg(size));
        const QByteArray pixels = resource.uncompressedData();
        QImage image(size, size, QImage::Format_ARGB32);
        if (pixels.size() != image.sizeInBytes())
            continue;
        std::memcpy(image.bits(), pixels.constData(), static_cast<std::size_t>(pixels.size()));
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(withToolkitSettings(argc), argv)
    , ApplicationSteps(TitleFromProgramPath(argc > 0 ? argv[0] : ""))
{
    Application = this;
    // The desktop entry's id: the Wayland app_id, and the class of the X11 WM_CLASS, whose instance
    // stays the program file's name. The desktop finds the program's name and icon by it.
    setApplicationName(QStringLiteral(KRUHY_APP_ID));
    setDesktopFileName(QStringLiteral(KRUHY_APP_ID));
    setFont(inLogicalPixels(font()));
    // What screen readers see of the program's own classes, for every window it will have.
    installAccessibleInterfaces(QString::fromStdString(Title()));
}

TApplication::~TApplication()
{
    Application = nullptr;
}

// The window system takes the icon with the window's first showing, so that a task bar never shows
// a placeholder for it.
void TApplication::Initialize()
{
    setWindowIcon(mainIcon());
}

bool TApplication::ReadForm(TForm1& form, const QString& resource)
{
    if (!LayoutReader(form).read(resource))
        return false;
    fitCaptions(form);
    describeForScreenReaders(form);
    return true;
}

bool TApplication::readForm(TForm1& form)
{
    return ReadForm(form, QStringLiteral(":/TFORM1"));
}

int TApplication::runEventLoop(TForm1& mainForm)
{
    mainForm.show();
    return exec();
}

void TApplication::quitEventLoop()
{
    quit();
}

// The window that was active when the error came. An error comes from a click or a tick of the main
// window, so that window stands in when the desktop has activated none (a screen reader's command
// reaches an inactive window). Before the main window exists, the report has no parent.
QWidget* TApplication::reportParent() const
{
    if (QWidget* active = activeWindow())
        return active;
    if (MainForm() && MainForm()->isVisible())
        return MainForm();
    return nullptr;
}

void TApplication::showReport(const std::string& text)
{
    reportAnswered(ErrorReport::askToIgnore(QString::fromStdString(Title()), QString::fromStdString(text),
                                            reportParent()));
}

void TApplication::endAtOnce()
{
    std::_Exit(0);
}
