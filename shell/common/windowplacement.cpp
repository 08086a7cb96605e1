#include "shell/common/windowplacement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// No desktop enlarges beyond this; it keeps the products below in range whatever scale is given.
constexpr int largestFactor = 64;

// The frame around a client area of `clientSize` logical pixels at `factor`.
ScreenSize frameSize(LogicalSize clientSize, int factor, const FrameExtents& extents)
{
    return {clientSize.width * factor + extents.left + extents.right,
            clientSize.height * factor + extents.top + extents.bottom};
}

bool fitsIn(const ScreenRectangle& workArea, ScreenSize size)
{
    return size.width <= workArea.width && size.height <= workArea.height;
}

// Half of a difference, rounded towards the top left also where it is negative.
int halfOf(std::int64_t difference)
{
    return static_cast<int>(difference >= 0 ? difference / 2 : -((-difference + 1) / 2));
}

WindowPlacement placed(const ScreenRectangle& workArea, ScreenPoint wanted, LogicalSize clientSize, int factor,
                       const FrameExtents& extents)
{
    const ScreenSize frame = frameSize(clientSize, factor, extents);
    const ScreenPoint topLeft = placeInside(workArea, wanted, frame);
    WindowPlacement placement;
    placement.factor = factor;
    placement.frame = {topLeft.x, topLeft.y, frame.width, frame.height};
    placement.client = {topLeft.x + extents.left, topLeft.y + extents.top, clientSize.width * factor,
                        clientSize.height * factor};
    return placement;
}

} // namespace

bool ScreenRectangle::contains(const ScreenRectangle& other) const
{
    return other.left >= left && other.top >= top && other.right() <= right() && other.bottom() <= bottom();
}

int nearestWholeFactor(double scale)
{
    if (!(scale >= 1))
        return 1;
    if (scale >= largestFactor)
        return largestFactor;
    return static_cast<int>(std::floor(scale + 0.5));
}

int wholeAtScale(int length, int factor, double scale)
{
    // A scale of p / q in lowest terms has a whole length within p - 1 steps: a dozen reach every p up to
    // 13 (5 / 4, 3 / 2, 7 / 4, 9 / 4, 11 / 4).
    constexpr int furthest = 12;
    if (!(scale >= 1) || !std::isfinite(scale) || factor < 1)
        return length;
    for (int candidate = length; candidate <= length + furthest; ++candidate) {
        const double desktopPixels = static_cast<double>(candidate) * factor / scale;
        if (std::abs(desktopPixels - std::round(desktopPixels)) < 1e-6)
            return candidate;
    }
    return length;
}

int fittingFactor(const ScreenRectangle& workArea, double scale, LogicalSize clientSize,
                  const FrameExtentsAtFactor& frameAtFactor)
{
    for (int factor = nearestWholeFactor(scale); factor > 1; --factor) {
        if (fitsIn(workArea, frameSize(clientSize, factor, frameAtFactor(factor))))
            return factor;
    }
    return 1;
}

ScreenPoint placeInside(const ScreenRectangle& workArea, ScreenPoint wanted, ScreenSize size)
{
    if (!fitsIn(workArea, size))
        return workArea.topLeft();
    // Each edge is moved only as far as it reaches past the work area's: the least move on each axis,
    // and so the least distance.
    return {std::clamp(wanted.x, workArea.left, workArea.right() - size.width),
            std::clamp(wanted.y, workArea.top, workArea.bottom() - size.height)};
}

WindowPlacement placeWindow(const ScreenRectangle& workArea, double scale, LogicalPoint storedPlace,
                            LogicalSize clientSize, const FrameExtentsAtFactor& frameAtFactor)
{
    const int factor = fittingFactor(workArea, scale, clientSize, frameAtFactor);
    return placed(workArea, {storedPlace.x * factor, storedPlace.y * factor}, clientSize, factor,
                  frameAtFactor(factor));
}

WindowPlacement placeWindowAt(const ScreenRectangle& workArea, double scale, ScreenPoint frameTopLeft,
                              LogicalSize clientSize, const FrameExtentsAtFactor& frameAtFactor)
{
    const int factor = fittingFactor(workArea, scale, clientSize, frameAtFactor);
    return placed(workArea, frameTopLeft, clientSize, factor, frameAtFactor(factor));
}

ScreenPoint placeDialog(const ScreenRectangle& workArea, ScreenSize dialogSize,
                        const std::optional<ScreenRectangle>& ownerFrame)
{
    const ScreenRectangle& around = ownerFrame ? *ownerFrame : workArea;
    const ScreenPoint centred{
        around.left + halfOf(std::int64_t{around.width} - dialogSize.width),
        around.top + halfOf(std::int64_t{around.height} - dialogSize.height)};
    return placeInside(workArea, centred, dialogSize);
}
