#include "tapplication.h"

#include "accessibility.h"
#include "errorreport.h"
#include "errors.h"
#include "programtitle.h"
#include "tform1.h"

#include <QFont>
#include <QIcon>

#include <cstdlib>

TApplication* Application = nullptr;
bool RequireDerivedFormResource = false;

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

constexpr int startupFailureStatus = 217;

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(withToolkitSettings(argc), argv)
    , m_title(TitleFromProgramPath(argc > 0 ? argv[0] : ""))
{
    Application = this;
    // The desktop entry's id: the Wayland app_id, and the class of the X11 WM_CLASS, whose instance
    // stays the program file's name. The desktop finds the program's name and icon by it.
    setApplicationName(QStringLiteral(KRUHY_APP_ID));
    setDesktopFileName(QStringLiteral(KRUHY_APP_ID));
    setFont(inLogicalPixels(font()));
}

// The windows go before the window system that shows them.
TApplication::~TApplication()
{
    m_forms.clear();
    Application = nullptr;
}

QString TApplication::TitleFromProgramPath(std::string_view path)
{
    return QString::fromStdString(::TitleFromProgramPath(path));
}

void TApplication::Initialize()
{
    installAccessibleInterfaces();
    // One icon of six sizes; the window system picks the size it needs.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/MAINICON/%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
}

void TApplication::CreateForm(TForm1*& reference)
{
    reference = m_forms.emplace_back(std::make_unique<TForm1>()).get();
    try {
        reference->ReadLayout(QStringLiteral(":/TFORM1"));
    } catch (...) {
        m_forms.pop_back();
        reference = nullptr;
        m_startupFailed = true;
        reportErrors([] { throw; });
        return;
    }
    if (!m_mainForm)
        m_mainForm = reference;
}

int TApplication::Run()
{
    if (m_startupFailed)
        return startupFailureStatus;
    if (m_mainForm)
        m_mainForm->show();
    return exec();
}

void TApplication::Terminate()
{
    m_terminated = true;
    quit();
}

void TApplication::HandleException(const std::string& message)
{
    if (m_reporting)
        std::_Exit(0);
    m_reporting = true;
    const bool ignore = askToIgnore(m_title, QString::fromStdString(ExceptionReportText(message)));
    if (!ignore)
        std::_Exit(0);
    m_reporting = false;
}
