#include "shell/web/tedit.h"

#include <emscripten.h>

// The entry's value in UTF-8, kept by the page's script for the copy that follows; its length in bytes.
EM_JS(int, kruhyEncodeEntry, (int element), {
    const entry = Module.kruhyElements[element];
    const then = Module.kruhyEntryTexts;
    Module.kruhyEncoded = new TextEncoder().encode(then && entry.id in then ? then[entry.id] : entry.value);
    return Module.kruhyEncoded.length;
});

// Copies the value just encoded into the program's memory at `text`, and lets it go.
EM_JS(void, kruhyTakeEncoded, (char* text), {
    HEAPU8.set(Module.kruhyEncoded, text);
    Module.kruhyEncoded = null;
});

TEdit::TEdit(std::string name)
    : Control(std::move(name))
{
}

// One copy of the text in the program's memory, however long it is.
std::string TEdit::Text() const
{
    std::string text(static_cast<std::size_t>(kruhyEncodeEntry(element())), '\0');
    kruhyTakeEncoded(text.data());
    return text;
}
