#include "shell/qt/tapplication.h"

#include "shell/qt/accessibility.h"
#include "shell/qt/captionfit.h"
#include "shell/qt/errorreport.h"
#include "modes/errors.h"
#include "shell/qt/layoutreader.h"
#include "shell/common/programtitle.h"
#include "shell/qt/tform1.h"

#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QTimer>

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

constexpr int startupFailureStatus = 217;
// How long after the first frame is painted the window's icon comes, and how long after the window
// is shown at the latest, for a window that the desktop keeps from being painted.
constexpr int iconAfterTheFirstFrameMs = 100;
constexpr int iconAtTheLatestMs = 1000;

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
    // What screen readers see of the program's own classes, for every window it will have.
    installAccessibleInterfaces(m_title);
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

// The icon MAINICON is the window system's, for the task bar and the window's frame, and no part of the
// window's first frame. Decoding its six images and handing them to the window system cost an eighth of
// the start, so the icon is loaded a moment after the first frame is painted, or before the error
// dialog when that comes first.
void TApplication::Initialize()
{
    installEventFilter(this);
}

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_iconLoaded) {
        removeEventFilter(this);
        // Not at once: the window system is still putting the frame on the screen, and the icon's work
        // would compete with it for the processor.
        QTimer::singleShot(iconAfterTheFirstFrameMs, this, &TApplication::loadIcon);
    }
    return QApplication::eventFilter(watched, event);
}

// One icon of six sizes; the window system picks the size it needs.
void TApplication::loadIcon()
{
    if (m_iconLoaded)
        return;
    m_iconLoaded = true;
    removeEventFilter(this);
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/MAINICON/%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
}

void TApplication::CreateForm(TForm1*& reference)
{
    reference = m_forms.emplace_back(std::make_unique<TForm1>(*this)).get();
    try {
        ReadForm(*reference, QStringLiteral(":/TFORM1"));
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

void TApplication::ReadForm(TForm1& form, const QString& resource)
{
    if (!LayoutReader(form).read(resource)) {
        if (!RequireDerivedFormResource)
            return;   // a window without a stored layout keeps its defaults and has no components
        throw EResNotFound("Form resource TForm1 not found. For resourceless forms CreateNew constructor must be"
                           " used. See the global variable RequireDerivedFormResource.");
    }
    fitCaptions(form);
    describeForScreenReaders(form);
    form.Loaded();
}

int TApplication::Run()
{
    if (m_startupFailed)
        return startupFailureStatus;
    if (m_mainForm)
        m_mainForm->show();
    // A window that the desktop keeps from being painted (one started minimised) still gets its icon.
    QTimer::singleShot(iconAtTheLatestMs, this, &TApplication::loadIcon);
    return exec();
}

void TApplication::Terminate()
{
    m_terminated = true;
    quit();
}

// The window that was active when the error came. An error comes from a click or a tick of the main
// window, so that window stands in when the desktop has activated none (a screen reader's command
// reaches an inactive window). Before the main window exists, the report has no parent.
QWidget* TApplication::reportParent() const
{
    if (QWidget* active = activeWindow())
        return active;
    if (m_mainForm && m_mainForm->isVisible())
        return m_mainForm;
    return nullptr;
}

void TApplication::HandleException(const std::string& message)
{
    if (m_reporting)
        std::_Exit(0);
    m_reporting = true;
    loadIcon();
    const bool ignore = askToIgnore(m_title, QString::fromStdString(ExceptionReportText(message)), reportParent());
    if (!ignore)
        std::_Exit(0);
    m_reporting = false;
}
