#include "shell/web/tedit.h"

#include <emscripten.h>

#include <cstdlib>

// The entry's value in UTF-8, in memory of the program's own heap that the caller frees.
EM_JS(char*, kruhyEntryText, (int element, int* length), {
    const bytes = new TextEncoder().encode(Module.kruhyElements[element].value);
    const text = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, text);
    HEAP32[length >> 2] = bytes.length;
    return text;
});

TEdit::TEdit(std::string name, int parent, const std::string& text)
    : Control(std::move(name), page::createElement(parent, "input", "control edit"))
{
    page::setAttribute(element(), "type", "text");
    page::setAttribute(element(), "value", text);
    page::setAttribute(element(), "autocomplete", "off");
    page::setAttribute(element(), "spellcheck", "false");
}

std::string TEdit::Text() const
{
    int length = 0;
    char* text = kruhyEntryText(element(), &length);
    std::string result(text, static_cast<std::size_t>(length));
    std::free(text);
    return result;
}
