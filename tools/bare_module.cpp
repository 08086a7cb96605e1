// The floor of make perf's start-up figure for the page: a WebAssembly module built by the same
// emscripten with the same exceptions, whose main makes the 670 x 632 white canvas and the four
// buttons at the window's places, and nothing else.
#include <emscripten.h>

#include <stdexcept>

EM_JS(void, bareMakePage, (), {
    document.body.style.margin = "0";
    document.body.style.font = '13px "DejaVu Sans", sans-serif';
    const canvas = document.createElement("canvas");
    canvas.width = 670;
    canvas.height = 632;
    canvas.style.position = "absolute";
    canvas.style.left = "26px";
    canvas.style.top = "16px";
    document.body.append(canvas);
    const context = canvas.getContext("2d", {alpha: false});
    context.fillStyle = "#fff";
    context.fillRect(0, 0, 670, 632);
    const buttons = [["Zmaž", 720, 32, 135, 50], ["Základný obrázok", 720, 96, 132, 48], ["Snake", 739, 368, 111, 33],
                     ["Veľkosť", 729, 239, 130, 43]];
    for (const place of buttons) {
        const button = document.createElement("button");
        button.textContent = place[0];
        button.style.position = "absolute";
        button.style.left = place[1] + "px";
        button.style.top = place[2] + "px";
        button.style.width = place[3] + "px";
        button.style.height = place[4] + "px";
        document.body.append(button);
    }
});

namespace {

// One function that throws, so that the module holds exception handling as the program's does.
int pageCount(int count)
{
    if (count != 1)
        throw std::invalid_argument("one page");
    return count;
}

} // namespace

int main()
{
    try {
        pageCount(1);
        bareMakePage();
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
