// The canvas with random 32-bit boxes, colours and operations, on a small surface and on one of the
// drawing area's size. Each call is made on a surface of one background colour, with a pen and a
// brush of two other colours, so every pixel afterwards says what the call did to it. Checked:
// nothing outside the ordered box or the surface changes and the reported change covers every
// changed pixel; FillRect fills exactly its box; a Rectangle is its outline in the pen and its inside
// in the brush; an Ellipse is symmetric about both axes of its box, convex with rows and columns that
// nest toward its middle, outlined in the pen wherever it meets the outside, touches the box's four
// sides where they lie on the surface, and is row for row the closed form of ellipse.h. Several
// calls share one canvas, so whatever it keeps from one ellipse to the next is exercised too.

#include "modes/canvas.h"
#include "modes/ellipse.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
// A surface of the drawing area's size costs four hundred thousand pixels a check, so it gets fewer calls.
constexpr int MaxCallsSmall = 16;
constexpr int MaxCallsFullSize = 2;

enum class Operation { FillRect, Rectangle, Ellipse };

// What a pixel holds after a call.
enum class Paint : std::uint8_t { Background, Pen, Brush, Other };

// A box with 64-bit edges, right and bottom exclusive.
struct Extent {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    bool isEmpty() const { return right <= left || bottom <= top; }
};

// Whether inner lies within outer; an empty box lies within every box.
bool within(const Extent& inner, const Extent& outer)
{
    return inner.isEmpty()
           || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
               && inner.bottom <= outer.bottom);
}

Extent intersected(const Extent& a, const Extent& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

struct Call {
    Operation operation = Operation::FillRect;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    TColor background = clBlack;
    TColor pen = clBlack;
    TColor brush = clWhite;

    Extent given() const { return {x1, y1, x2, y2}; }
    Extent ordered() const
    {
        return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    bool reversed() const { return x1 > x2 || y1 > y2; }
};

// A distance of any scale from one to 2^31, so that every size of box is met: those whose products
// fit 32 bits, 64 bits, or only 128.
std::int64_t distance(FuzzedDataProvider& input)
{
    const std::int64_t scale = std::int64_t{1} << input.ConsumeIntegralInRange(0, 31);
    return scale + input.ConsumeIntegralInRange<std::int64_t>(0, scale - 1);
}

std::int32_t clamped(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, Min, Max));
}

// The two corners of a box along one axis of a surface of the given extent, in either order. Where the
// shape shows matters more than where its corners are: a huge ellipse shows its outline only where a
// side's middle is near the surface, so one edge or the middle is often put there, with the rest of
// the box at a distance of any scale.
std::pair<std::int32_t, std::int32_t> corners(FuzzedDataProvider& input, std::int32_t extent)
{
    const auto near = [&] { return input.ConsumeIntegralInRange<std::int64_t>(-64, std::int64_t{extent} + 64); };
    std::pair<std::int32_t, std::int32_t> ends;
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0: {
        const std::int64_t edge = near();
        const std::int64_t length = distance(input);
        ends = {clamped(edge), clamped(input.ConsumeBool() ? edge + length : edge - length)};
        break;
    }
    case 1: {
        const std::int64_t middle = near();
        const std::int64_t half = distance(input);
        ends = {clamped(middle - half), clamped(middle + half + (input.ConsumeBool() ? 1 : 0))};
        break;
    }
    case 2:
        // Anywhere in 32 bits.
        ends = {input.ConsumeIntegral<std::int32_t>(), input.ConsumeIntegral<std::int32_t>()};
        break;
    case 3:
        // At the ends of the range, where widths and centres no longer fit 32 bits.
        ends = {Min + input.ConsumeIntegralInRange(0, 64), Max - input.ConsumeIntegralInRange(0, 64)};
        break;
    default:
        ends = {clamped(near()), clamped(near())};
        break;
    }
    if (input.ConsumeBool())
        std::swap(ends.first, ends.second);
    return ends;
}

bool sameColour(TColor a, TColor b)
{
    // A pixel keeps 8 bits each of red, green and blue; the top byte of a colour is not stored.
    return ((a ^ b) & 0x00FFFFFF) == 0;
}

Call nextCall(FuzzedDataProvider& input, const TCanvas& canvas)
{
    Call call;
    call.operation = static_cast<Operation>(input.ConsumeIntegralInRange(0, 2));
    std::tie(call.x1, call.x2) = corners(input, canvas.width());
    std::tie(call.y1, call.y2) = corners(input, canvas.height());
    call.pen = input.ConsumeIntegral<TColor>();
    call.brush = input.ConsumeIntegral<TColor>();
    call.background = input.ConsumeIntegral<TColor>();
    // Three different colours, so that no pixel is ambiguous.
    if (sameColour(call.brush, call.pen))
        call.brush ^= 1;
    while (sameColour(call.background, call.pen) || sameColour(call.background, call.brush))
        call.background = static_cast<TColor>(static_cast<std::uint32_t>(call.background) + 2);
    return call;
}

// The pixels of one call's result, classified, with the checks that read them.
class Result {
public:
    Result(const TCanvas& canvas, const Call& call, const TRect& reported)
        : m_width(canvas.width())
        , m_height(canvas.height())
        , m_call(call)
        , m_reported(reported)
        , m_paint(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height))
    {
        // The stored pixels are compared with the stored form of each colour, which is much faster
        // than reading every pixel back as a colour.
        const std::uint32_t background = toRgb32(call.background);
        const std::uint32_t pen = toRgb32(call.pen);
        const std::uint32_t brush = toRgb32(call.brush);
        const std::uint32_t* pixel = canvas.pixels();
        m_changed = {m_width, m_height, 0, 0};
        for (std::int32_t y = 0; y < m_height; ++y) {
            for (std::int32_t x = 0; x < m_width; ++x, ++pixel) {
                const Paint paint = *pixel == background ? Paint::Background
                                    : *pixel == pen      ? Paint::Pen
                                    : *pixel == brush    ? Paint::Brush
                                                         : Paint::Other;
                m_paint[index(x, y)] = paint;
                if (paint != Paint::Background)
                    m_changed = {std::min<std::int64_t>(m_changed.left, x), std::min<std::int64_t>(m_changed.top, y),
                                 std::max<std::int64_t>(m_changed.right, x + 1),
                                 std::max<std::int64_t>(m_changed.bottom, y + 1)};
            }
        }
    }

    void check() const
    {
        checkReported();
        // FillRect does not put its corners in order: a reversed rectangle covers nothing.
        const Extent box = m_call.operation == Operation::FillRect ? m_call.given() : m_call.ordered();
        if (!within(m_changed, box))
            fail("a pixel outside the box changed", m_changed.left, m_changed.top);
        // An empty box leaves nothing to look at; a reversed one may be drawn in order or not at all.
        if (box.isEmpty() || (m_call.reversed() && m_changed.isEmpty()))
            return;
        const Extent visible = intersected(box, {0, 0, m_width, m_height});
        switch (m_call.operation) {
        case Operation::FillRect:
            expectIn(visible, [](std::int64_t, std::int64_t) { return Paint::Brush; },
                     "FillRect must fill its rectangle with the brush");
            break;
        case Operation::Rectangle:
            expectIn(visible, [&box](std::int64_t x, std::int64_t y) { return rectanglePaint(box, x, y); },
                     "Rectangle must outline its ordered box with the pen and fill it with the brush");
            break;
        case Operation::Ellipse:
            checkEllipse(box, visible);
            break;
        }
    }

private:
    std::size_t index(std::int64_t x, std::int64_t y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }
    bool onSurface(std::int64_t x, std::int64_t y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }
    Paint at(std::int64_t x, std::int64_t y) const { return m_paint[index(x, y)]; }

    [[noreturn]] void fail(const char* what, std::int64_t x, std::int64_t y) const
    {
        static const char* const names[] = {"FillRect", "Rectangle", "Ellipse"};
        std::fprintf(stderr, "%s\n%s(%d, %d, %d, %d) on %dx%d, pen %08x, brush %08x, background %08x\n", what,
                     names[static_cast<int>(m_call.operation)], m_call.x1, m_call.y1, m_call.x2, m_call.y2, m_width,
                     m_height, static_cast<unsigned>(m_call.pen), static_cast<unsigned>(m_call.brush),
                     static_cast<unsigned>(m_call.background));
        std::fprintf(stderr, "at pixel (%lld, %lld)\n", static_cast<long long>(x), static_cast<long long>(y));
        std::abort();
    }

    // The window repaints only what a call reports, so every changed pixel must lie in it.
    void checkReported() const
    {
        const TRect& r = m_reported;
        const Extent reported = {r.Left, r.Top, r.Right, r.Bottom};
        if (!reported.isEmpty() && !within(reported, {0, 0, m_width, m_height}))
            fail("the reported change reaches past the surface", r.Left, r.Top);
        if (!within(m_changed, reported))
            fail("a changed pixel lies outside the reported change", m_changed.left, m_changed.top);
    }

    template<typename Expected>
    void expectIn(const Extent& area, Expected expected, const char* what) const
    {
        for (std::int64_t y = area.top; y < area.bottom; ++y) {
            for (std::int64_t x = area.left; x < area.right; ++x) {
                if (at(x, y) != expected(x, y))
                    fail(what, x, y);
            }
        }
    }

    static Paint rectanglePaint(const Extent& box, std::int64_t x, std::int64_t y)
    {
        const bool ring = x == box.left || x == box.right - 1 || y == box.top || y == box.bottom - 1;
        return ring ? Paint::Pen : Paint::Brush;
    }

    void checkEllipse(const Extent& box, const Extent& visible) const
    {
        for (std::int64_t y = visible.top; y < visible.bottom; ++y) {
            for (std::int64_t x = visible.left; x < visible.right; ++x)
                checkEllipsePixel(box, x, y);
        }
        checkRuns(box, visible);
        checkTouches(box);
        checkClosedForm(box, visible);
    }

    // The checks above hold for any smooth inscribed curve; this program's curve is the closed form of
    // ellipse.h, and the canvas draws it by a faster walk that must give the same rows. An error of
    // that walk that keeps the shape smooth, symmetric and convex is seen only here.
    void checkClosedForm(const Extent& box, const Extent& visible) const
    {
        const Box closedForm = {box.left, box.top, box.right, box.bottom};
        for (std::int64_t y = visible.top; y < visible.bottom; ++y) {
            const EllipseRow row = ellipseRow(closedForm, y);
            for (std::int64_t x = visible.left; x < visible.right; ++x) {
                const Paint expected = x < row.span.left || x >= row.span.right ? Paint::Background
                                       : x >= row.inner.left && x < row.inner.right ? Paint::Brush
                                                                                    : Paint::Pen;
                if (at(x, y) != expected)
                    fail("Ellipse's row differs from the closed form of ellipse.h", x, y);
            }
        }
    }

    // Only pen and brush, mirrored about both axes, and brush only where the outline separates it
    // from everything outside the ellipse.
    void checkEllipsePixel(const Extent& box, std::int64_t x, std::int64_t y) const
    {
        const Paint paint = at(x, y);
        if (paint == Paint::Other)
            fail("Ellipse wrote a colour that is neither the pen nor the brush", x, y);
        const std::int64_t mirrorX = box.left + box.right - 1 - x;
        const std::int64_t mirrorY = box.top + box.bottom - 1 - y;
        if (onSurface(mirrorX, y) && at(mirrorX, y) != paint)
            fail("Ellipse is not symmetric about its vertical axis", x, y);
        if (onSurface(x, mirrorY) && at(x, mirrorY) != paint)
            fail("Ellipse is not symmetric about its horizontal axis", x, y);
        if (paint != Paint::Brush)
            return;
        if (x == box.left || x == box.right - 1 || y == box.top || y == box.bottom - 1)
            fail("Ellipse has brush on the edge of its box, where the outline belongs", x, y);
        const std::int64_t neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : neighbours) {
            if (onSurface(nx, ny) && at(nx, ny) == Paint::Background)
                fail("Ellipse has brush next to the outside, with no outline between", x, y);
        }
    }

    // A convex shape symmetric about both axes meets every row and every column in one run, which ends
    // in the pen wherever the pixel beyond it is on the surface; and the runs nest, each lying within
    // the next one toward the box's middle, so a row that bulges or dents is found.
    void checkRuns(const Extent& box, const Extent& visible) const
    {
        Run previous;
        for (std::int64_t y = visible.top; y < visible.bottom; ++y) {
            const Run run = checkRun(0, y, 1, 0, m_width);
            if (y > visible.top)
                checkNesting(previous, run, y, box.top, box.bottom, "rows", run.first, y);
            previous = run;
        }
        for (std::int64_t x = visible.left; x < visible.right; ++x) {
            const Run run = checkRun(x, 0, 0, 1, m_height);
            if (x > visible.left)
                checkNesting(previous, run, x, box.left, box.right, "columns", x, run.first);
            previous = run;
        }
    }

    // The run of non-background pixels along one row or column, as offsets from its start.
    struct Run {
        std::int64_t first = -1;
        std::int64_t last = -1;

        bool isEmpty() const { return first < 0; }
        bool within(const Run& outer) const
        {
            return isEmpty() || (!outer.isEmpty() && outer.first <= first && last <= outer.last);
        }
    };

    Run checkRun(std::int64_t x, std::int64_t y, int dx, int dy, std::int32_t length) const
    {
        Run run;
        for (std::int64_t i = 0; i < length; ++i) {
            if (at(x + dx * i, y + dy * i) == Paint::Background)
                continue;
            if (!run.isEmpty() && run.last != i - 1)
                fail("Ellipse meets a row or column in more than one run", x + dx * i, y + dy * i);
            if (run.isEmpty())
                run.first = i;
            run.last = i;
        }
        if (run.isEmpty())
            return run;
        if (run.first > 0 && at(x + dx * run.first, y + dy * run.first) != Paint::Pen)
            fail("Ellipse's run does not begin with the pen", x + dx * run.first, y + dy * run.first);
        if (run.last < length - 1 && at(x + dx * run.last, y + dy * run.last) != Paint::Pen)
            fail("Ellipse's run does not end with the pen", x + dx * run.last, y + dy * run.last);
        return run;
    }

    // Runs i - 1 and i of a box from low to high: before the middle the later run holds the earlier,
    // after it the earlier holds the later; the two middles of an even side are mirrors of each other.
    void checkNesting(const Run& before, const Run& run, std::int64_t i, std::int64_t low, std::int64_t high,
                      const char* lines, std::int64_t x, std::int64_t y) const
    {
        const std::int64_t firstMiddle = low + (high - low - 1) / 2;
        const std::int64_t lastMiddle = low + (high - low) / 2;
        if ((i <= firstMiddle && !before.within(run)) || (i - 1 >= lastMiddle && !run.within(before))) {
            std::fprintf(stderr, "Ellipse's %s do not nest toward the middle of its box\n", lines);
            fail("a run sticks out of its neighbour nearer the middle, or the other way round", x, y);
        }
    }

    // Each side of the box is touched in its middle: the one middle pixel of an odd side, both of an even.
    void checkTouches(const Extent& box) const
    {
        const std::int64_t middleRows[2] = {box.top + (box.bottom - box.top - 1) / 2, box.top + (box.bottom - box.top) / 2};
        const std::int64_t middleColumns[2] = {box.left + (box.right - box.left - 1) / 2,
                                               box.left + (box.right - box.left) / 2};
        for (int i = 0; i < 2; ++i) {
            expectTouch(box.left, middleRows[i], "Ellipse does not reach the left side of its box");
            expectTouch(box.right - 1, middleRows[i], "Ellipse does not reach the right side of its box");
            expectTouch(middleColumns[i], box.top, "Ellipse does not reach the top of its box");
            expectTouch(middleColumns[i], box.bottom - 1, "Ellipse does not reach the bottom of its box");
        }
    }

    void expectTouch(std::int64_t x, std::int64_t y, const char* what) const
    {
        if (onSurface(x, y) && at(x, y) != Paint::Pen)
            fail(what, x, y);
    }

    std::int32_t m_width;
    std::int32_t m_height;
    Call m_call;
    TRect m_reported;
    std::vector<Paint> m_paint;
    // The smallest box that holds every changed pixel.
    Extent m_changed;
};

// Draws one call on a surface cleared to its background and checks the result.
void drawAndCheck(TCanvas& canvas, const Call& call)
{
    canvas.Brush.Color = call.background;
    canvas.FillRect(canvas.bounds());

    TRect reported{Min, Min, Min, Min};
    canvas.setChangeHandler([&reported](const TRect& visible) { reported = visible; });
    canvas.Pen.Color = call.pen;
    canvas.Brush.Color = call.brush;
    switch (call.operation) {
    case Operation::FillRect:
        canvas.FillRect({call.x1, call.y1, call.x2, call.y2});
        break;
    case Operation::Rectangle:
        canvas.Rectangle(call.x1, call.y1, call.x2, call.y2);
        break;
    case Operation::Ellipse:
        canvas.Ellipse(call.x1, call.y1, call.x2, call.y2);
        break;
    }
    canvas.setChangeHandler({});
    if (reported == TRect{Min, Min, Min, Min}) {
        std::fprintf(stderr, "a drawing call reported no change; every call counts as one\n");
        std::abort();
    }
    Result(canvas, call, reported).check();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Mostly a small surface, where every pixel is cheap to check; sometimes the drawing area's size.
    const bool fullSize = input.ConsumeIntegralInRange(0, 3) == 0;
    const std::int32_t width = fullSize ? 670 : input.ConsumeIntegralInRange(0, 40);
    const std::int32_t height = fullSize ? 632 : input.ConsumeIntegralInRange(0, 40);
    TCanvas canvas(width, height);
    const int calls = fullSize ? MaxCallsFullSize : MaxCallsSmall;
    for (int i = 0; i < calls && input.remaining_bytes() > 0; ++i)
        drawAndCheck(canvas, nextCall(input, canvas));
    return 0;
}
