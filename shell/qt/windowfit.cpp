#include "shell/qt/windowfit.h"

#include "shell/qt/compositorbounds.h"
#include "shell/qt/screenfactor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A factor that the user has set for every screen, which is left as it stands.
bool userScaleFactor()
{
    return !qEnvironmentVariable("QT_SCALE_FACTOR").isEmpty();
}

// Screen pixels per native pixel of the platform: the output's own scale on Wayland, 1 on X11.
qreal platformRatio(const QScreen* screen)
{
    return screen->handle()->devicePixelRatio();
}

ScreenRectangle workArea(const QScreen* screen)
{
    const QRect native = screen->handle()->availableGeometry();
    const qreal ratio = platformRatio(screen);
    return {qRound(native.x() * ratio), qRound(native.y() * ratio), qRound(native.width() * ratio),
            qRound(native.height() * ratio)};
}

// What the window manager draws around the window, in screen pixels; nothing before it has framed it.
FrameExtents frameOf(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    if (!handle || !handle->handle() || !handle->screen())
        return {};
    const QMargins margins = handle->handle()->frameMargins();
    const qreal ratio = platformRatio(handle->screen());
    return {qRound(margins.left() * ratio), qRound(margins.top() * ratio), qRound(margins.right() * ratio),
            qRound(margins.bottom() * ratio)};
}

// The toolkit's factor for a screen, from logical to native pixels, where the window gets `factor`
// screen pixels for each logical one.
void setToolkitFactor(QScreen* screen, int factor)
{
    setToolkitScreenFactor(screen, factor / platformRatio(screen));
}

// The room for the window and its frame on a screen: its work area; on a Wayland compositor that says
// how large a new window's content may be, that room, in which the frame that it draws around a window
// is already counted, on the screen that the window is on.
ScreenRectangle roomOn(const QScreen* screen, const QWidget& window, const std::optional<QSize>& bounds)
{
    const ScreenRectangle area = workArea(screen);
    const QScreen* windowScreen = window.windowHandle() ? window.windowHandle()->screen() : window.screen();
    if (!bounds || screen != windowScreen)
        return area;
    const qreal ratio = platformRatio(screen);
    return {area.left, area.top, std::min(area.width, qRound(bounds->width() * ratio)),
            std::min(area.height, qRound(bounds->height() * ratio))};
}

// The logical coordinate of one axis whose screen pixel lies nearest to `wanted` within [lowest,
// highest]: logical pixels map to screen pixels by `factor` from the screen's origin, so not every
// screen pixel has a logical one.
int logicalCoordinate(int wanted, int lowest, int highest, int screenOrigin, int logicalOrigin, qreal factor)
{
    const double exact = (wanted - screenOrigin) / factor;
    int best = logicalOrigin + static_cast<int>(std::floor(exact));
    for (const double candidate : {std::floor(exact), std::ceil(exact)}) {
        const int onScreen = screenOrigin + qRound(candidate * factor);
        if (onScreen >= lowest && onScreen <= highest) {
            best = logicalOrigin + static_cast<int>(candidate);
            if (onScreen == wanted)
                break;
        }
    }
    return best;
}

} // namespace

WindowFit::WindowFit(QWidget& window, LogicalPoint storedPlace, LogicalSize clientSize)
    : QObject(&window)
    , m_window(window)
    , m_storedPlace(storedPlace)
    , m_clientSize(clientSize)
{
    window.installEventFilter(this);
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        setScreenFactors();
    });
    setScreenFactors();
    place(true);
}

void WindowFit::watchScreen(QScreen* screen)
{
    // A change of the screen's size, its panels or its scale: the window takes the factor that fits
    // now, and stays whole on its screen.
    const auto changed = [this] {
        setScreenFactors();
        if (m_shown)
            place(false);
    };
    connect(screen, &QScreen::geometryChanged, this, changed);
    connect(screen, &QScreen::availableGeometryChanged, this, changed);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed);
}

void WindowFit::setScreenFactors()
{
    if (userScaleFactor())
        return;
    const FrameExtents extents = m_extents;
    const QSize logicalSize = m_window.size();
    // Asked again each time: the compositor's panels or frame may have changed with the screen.
    const std::optional<QSize> bounds = compositorBounds();
    for (QScreen* screen : QGuiApplication::screens()) {
        const int factor = fittingFactor(roomOn(screen, m_window, bounds), desktopScale(screen), m_clientSize,
                                         [extents](int) { return extents; });
        const qreal before = toolkitScreenFactor(screen);
        setToolkitFactor(screen, factor);
        // A window already shown on the screen keeps its size in screen pixels when its screen's
        // factor changes, and so takes another logical size: it is given back its own, at the new
        // factor, and placed on its screen again.
        QWindow* window = m_window.windowHandle();
        if (m_shown && window && window->screen() == screen && !qFuzzyCompare(before, toolkitScreenFactor(screen))) {
            window->resize(logicalSize);
            // Painted whole again once the toolkit has handled the new size.
            QMetaObject::invokeMethod(&m_window, [this] {
                m_window.update();
                for (QWidget* child : m_window.findChildren<QWidget*>())
                    child->update();
            }, Qt::QueuedConnection);
        }
    }
}

void WindowFit::place(bool atStoredPlace)
{
    // A Wayland client cannot place its window; the compositor does.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return;
    QScreen* screen = atStoredPlace ? QGuiApplication::screenAt(QPoint(m_storedPlace.x, m_storedPlace.y))
                                    : m_window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPlatformScreen* platform = screen->handle();
    const qreal ratio = platformRatio(screen);
    const qreal toolkitFactor = toolkitScreenFactor(screen);
    const qreal factor = toolkitFactor * ratio;
    const QPoint screenOrigin = platform->geometry().topLeft() * ratio;
    const QPoint logicalOrigin = screen->geometry().topLeft();
    const FrameExtents extents = m_extents;
    const auto frameAt = [extents](int) { return extents; };
    const ScreenRectangle area = workArea(screen);
    // The window system's own idea of the window is the newest: the widget hears of a change of its
    // screen's factor only later.
    const QWindow* window = m_window.windowHandle();
    const QPlatformWindow* native = window ? window->handle() : nullptr;
    const QSize size = window ? window->geometry().size() : m_window.size();
    const LogicalSize clientSize{size.width(), size.height()};
    WindowPlacement placement;
    if (atStoredPlace || !native) {
        placement = placeWindow(area, desktopScale(screen), m_storedPlace, clientSize, frameAt);
    } else {
        const QMargins margins = native->frameMargins();
        const QPoint frame = native->geometry().topLeft() - QPoint(margins.left(), margins.top());
        const ScreenPoint where{qRound(frame.x() * ratio), qRound(frame.y() * ratio)};
        placement = placeWindowAt(area, desktopScale(screen), where, clientSize, frameAt);
    }
    // The rule's factor is the screen's own, which setScreenFactors gave it; a user's factor is the
    // user's, and the frame is placed at the size that it gives.
    const int width = qRound(clientSize.width * factor) + extents.left + extents.right;
    const int height = qRound(clientSize.height * factor) + extents.top + extents.bottom;
    const ScreenPoint topLeft = userScaleFactor()
        ? placeInside(area, placement.frame.topLeft(), {width, height})
        : placement.frame.topLeft();
    if (extents == FrameExtents{}) {
        // No frame known yet: the window manager puts the frame's corner where the window asks.
        const QPoint logical(
            logicalCoordinate(topLeft.x, area.left, area.right() - width, screenOrigin.x(), logicalOrigin.x(), factor),
            logicalCoordinate(topLeft.y, area.top, area.bottom() - height, screenOrigin.y(), logicalOrigin.y(),
                              factor));
        if (m_window.frameGeometry().topLeft() != logical || !m_shown)
            m_window.move(logical);
        return;
    }
    // The frame known in screen pixels: the client area is placed, at a logical point whose screen pixel
    // less the frame's extents keeps the whole frame within the work area. The toolkit would reckon a
    // frame's corner with the extents rounded to logical pixels, a pixel off at an odd extent.
    const QPoint client(logicalCoordinate(topLeft.x + extents.left, area.left + extents.left,
                                          area.right() - width + extents.left, screenOrigin.x(),
                                          logicalOrigin.x(), factor),
                        logicalCoordinate(topLeft.y + extents.top, area.top + extents.top,
                                          area.bottom() - height + extents.top, screenOrigin.y(),
                                          logicalOrigin.y(), factor));
    if (m_window.geometry().topLeft() != client || !m_shown)
        m_window.setGeometry(QRect(client, size));
}

bool WindowFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            // After a move to another screen, the window is whole on that screen.
            connect(m_window.windowHandle(), &QWindow::screenChanged, this, [this] { place(false); });
        } else if (m_shown && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            // The window manager has framed the window: placed again with its frame, the first time at
            // the stored place, later (a frame of another size) where it is.
            const FrameExtents extents = frameOf(m_window);
            if (extents != m_extents) {
                m_extents = extents;
                setScreenFactors();
                place(!m_framed);
                m_framed = true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
