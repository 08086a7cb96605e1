#include "shell/qt/screenfactor.h"

#include <QScreen>
#include <QtGlobal>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>

double toolkitScreenFactor(const QScreen* screen)
{
    return QHighDpiScaling::factor(screen);
}

bool setToolkitScreenFactor(QScreen* screen, double factor)
{
    const double before = QHighDpiScaling::factor(screen);
    if (qFuzzyCompare(before, factor))
        return true;
    // The screen's pixel ratio, in the toolkit's public interface, is its factor times the platform's
    // own ratio, which the factor leaves as it is.
    const double platformRatio = screen->devicePixelRatio() / before;
    // The toolkit looks at the factors set for screens only once one other than 1 has been set, so a
    // factor of 1 alone would be ignored: one other than 1 goes first.
    QHighDpiScaling::setScreenFactor(screen, 2);
    QHighDpiScaling::setScreenFactor(screen, factor);
    const bool taken = qFuzzyCompare(screen->devicePixelRatio(), factor * platformRatio);
    if (!taken)
        qWarning("kruhy: Qt %s did not take the screen factor %g: its pixel ratio is %g, not %g", qVersion(),
                 factor, screen->devicePixelRatio(), factor * platformRatio);
    return taken;
}

double desktopScale(const QScreen* screen)
{
    const QPlatformScreen* platform = screen->handle();
    return platform->logicalDpi().first / platform->logicalBaseDpi().first * platform->devicePixelRatio();
}
