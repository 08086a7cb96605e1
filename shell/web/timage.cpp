#include "shell/web/timage.h"

#include <emscripten.h>

#include <optional>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

// The canvas's pixels are set as they are, without smoothing: a rectangle of RGBA bytes from the
// program's memory, put at its place.
EM_JS(void, kruhyPutPixels, (int element, const std::uint8_t* pixels, int left, int top, int width, int height), {
    const canvas = Module.kruhyElements[element];
    if (!canvas.kruhyContext)
        canvas.kruhyContext = canvas.getContext("2d", {alpha: false});
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    canvas.kruhyContext.putImageData(new ImageData(bytes, width, height), left, top);
});

// A rectangle of the canvas in one colour, 0xRRGGBB: what a copy of a surface of one colour there would
// give, without its pixels.
EM_JS(void, kruhyFillPixels, (int element, int left, int top, int width, int height, unsigned rgb), {
    const canvas = Module.kruhyElements[element];
    if (!canvas.kruhyContext)
        canvas.kruhyContext = canvas.getContext("2d", {alpha: false});
    canvas.kruhyContext.fillStyle = "#" + rgb.toString(16).padStart(6, "0");
    canvas.kruhyContext.fillRect(left, top, width, height);
});

namespace {

// The colour of the area's pixels when they are all of one, as 0xRRGGBB. The first row that differs
// ends the search, so a picture costs about a row of reading, and a cleared surface one reading of its
// pixels instead of the copy for the page.
std::optional<std::uint32_t> oneColour(const TCanvas& canvas, const TRect& area)
{
    const std::size_t stride = static_cast<std::size_t>(canvas.width());
    const std::uint32_t* surface = canvas.pixels();
    const std::uint32_t colour = surface[static_cast<std::size_t>(area.Top) * stride + static_cast<std::size_t>(area.Left)];
#ifdef __wasm_simd128__
    const v128_t colours = wasm_i32x4_splat(static_cast<std::int32_t>(colour));
#endif
    for (int y = area.Top; y < area.Bottom; ++y) {
        const std::uint32_t* row = surface + static_cast<std::size_t>(y) * stride;
        int x = area.Left;
#ifdef __wasm_simd128__
        v128_t differences = wasm_i32x4_splat(0);
        for (; x + 4 <= area.Right; x += 4)
            differences = wasm_v128_or(differences, wasm_v128_xor(wasm_v128_load(row + x), colours));
        if (wasm_v128_any_true(differences))
            return std::nullopt;
#endif
        std::uint32_t difference = 0;
        for (; x < area.Right; ++x)
            difference |= row[x] ^ colour;
        if (difference != 0)
            return std::nullopt;
    }
    return colour & 0xffffffu;
}

} // namespace

TImage::TImage(std::string name)
    : Control(std::move(name))
{
}

void TImage::describe(const std::string& name, const std::string& description)
{
    page::setAttribute(element(), "aria-label", name);
    page::setAttribute(element(), "aria-description", description);
}

TCanvas& TImage::Canvas()
{
    if (!m_canvas) {
        m_canvas = std::make_unique<TCanvas>(Width(), Height());
        m_changed = m_canvas->bounds();
        m_canvas->setChangeHandler([this](const TRect& change) { m_changed = m_changed.united(change); });
    }
    return *m_canvas;
}

// An area of one colour, such as the white surface at the start or after a clear, is filled on the
// canvas. Otherwise its pixels are copied: the surface's words are 0xffRRGGBB, which in memory are the
// bytes B, G, R, A; the page wants R, G, B, A, so red and blue change places: four pixels at a time
// with the vector instructions, then one at a time for the rest of the row.
void TImage::paint()
{
    if (!m_canvas || m_changed.Left >= m_changed.Right || m_changed.Top >= m_changed.Bottom)
        return;
    const TRect area = m_changed;
    m_changed = {};
    const int width = area.Right - area.Left;
    const int height = area.Bottom - area.Top;
    if (const std::optional<std::uint32_t> colour = oneColour(*m_canvas, area)) {
        kruhyFillPixels(element(), area.Left, area.Top, width, height, *colour);
        return;
    }
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (size > m_rgbaSize) {
        // Every pixel of the copy is written below, so it is not cleared first.
        m_rgba.reset(new std::uint32_t[size]);
        m_rgbaSize = size;
    }
    const std::uint32_t* surface = m_canvas->pixels();
    std::uint32_t* out = m_rgba.get();
    for (int y = area.Top; y < area.Bottom; ++y) {
        const std::uint32_t* row = surface + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_canvas->width());
        int x = area.Left;
#ifdef __wasm_simd128__
        for (; x + 4 <= area.Right; x += 4, out += 4) {
            const v128_t pixels = wasm_v128_load(row + x);
            wasm_v128_store(out, wasm_i8x16_shuffle(pixels, pixels, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
        }
#endif
        for (; x < area.Right; ++x) {
            const std::uint32_t pixel = row[x];
            *out++ = (pixel & 0xff00ff00u) | (pixel >> 16 & 0xffu) | (pixel & 0xffu) << 16;
        }
    }
    kruhyPutPixels(element(), reinterpret_cast<const std::uint8_t*>(m_rgba.get()), area.Left, area.Top, width, height);
}
