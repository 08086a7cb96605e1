#include "shell/web/control.h"

#include "modes/errors.h"

#include <emscripten.h>

// The page's script keeps the elements in one list, the body first (moduleloader.js), so that the
// program refers to each by its place in that list.
EM_JS(int, kruhyCreateElement, (int parent, const char* tag, const char* className), {
    const element = document.createElement(UTF8ToString(tag));
    const name = UTF8ToString(className);
    if (name)
        element.className = name;
    Module.kruhyElements[parent].append(element);
    return Module.kruhyElements.push(element) - 1;
});

EM_JS(int, kruhyFindElement, (const char* id, int length), {
    const element = document.getElementById(Module.kruhyText.decode(HEAPU8.subarray(id, id + length)));
    return element ? Module.kruhyElements.push(element) - 1 : -1;
});

// The clicks are delivered again, as the page delivers a click, while the entries' texts of each are
// what the program reads of them (tedit.cpp).
EM_JS(void, kruhyHandleEarlyInput, (), {
    const clicks = window.kruhyTakeEarlyInput ? window.kruhyTakeEarlyInput() : [];
    for (const click of clicks) {
        const button = document.getElementById(click.button);
        Module.kruhyEntryTexts = click.texts;
        if (button)
            button.click();
    }
    Module.kruhyEntryTexts = null;
});

EM_JS(void, kruhySetAttribute, (int element, const char* name, const char* value, int length), {
    Module.kruhyElements[element].setAttribute(UTF8ToString(name),
                                               Module.kruhyText.decode(HEAPU8.subarray(value, value + length)));
});

EM_JS(void, kruhyRemoveAttribute, (int element, const char* name), {
    Module.kruhyElements[element].removeAttribute(UTF8ToString(name));
});

// Text is always text, never markup.
EM_JS(void, kruhySetText, (int element, const char* text, int length), {
    Module.kruhyElements[element].textContent = Module.kruhyText.decode(HEAPU8.subarray(text, text + length));
});

EM_JS(void, kruhyAppend, (int parent, int element), {
    Module.kruhyElements[parent].append(Module.kruhyElements[element]);
});

// Each element's listeners share one signal, which its removal aborts.
EM_JS(void, kruhyListen, (int element, const char* type, PageEvent* event), {
    const target = Module.kruhyElements[element];
    if (!target.kruhyListeners)
        target.kruhyListeners = new AbortController();
    target.addEventListener(UTF8ToString(type), () => _kruhyDispatch(event), {signal: target.kruhyListeners.signal});
});

EM_JS(void, kruhyRemoveElement, (int element), {
    const elements = Module.kruhyElements;
    const removed = elements[element];
    elements.forEach((other, index) => {
        if (index > 0 && other && removed.contains(other)) {
            if (other.kruhyListeners)
                other.kruhyListeners.abort();
            elements[index] = null;
        }
    });
    removed.remove();
});

EM_JS(void, kruhyFocus, (int element, int scroll), {
    Module.kruhyElements[element].focus({preventScroll: !scroll});
});

EM_JS(int, kruhyFocusedElement, (), {
    return Module.kruhyElements.indexOf(document.activeElement);
});

namespace {

std::function<void()>& afterEachEvent()
{
    static std::function<void()> after;
    return after;
}

} // namespace

// Each event of the page runs to its end here, one at a time, as the page's script delivers them;
// what it drew is shown once it has returned.
extern "C" EMSCRIPTEN_KEEPALIVE void kruhyDispatch(PageEvent* event)
{
    (*event)();
    if (afterEachEvent())
        afterEachEvent()();
}

namespace page {

void setAfterEachEvent(std::function<void()> after)
{
    afterEachEvent() = std::move(after);
}

int createElement(int parent, const char* tag, const char* className)
{
    return kruhyCreateElement(parent, tag, className);
}

int findElement(std::string_view id)
{
    return kruhyFindElement(id.data(), static_cast<int>(id.size()));
}

void handleEarlyInput()
{
    kruhyHandleEarlyInput();
}

void setAttribute(int element, const char* name, const std::string& value)
{
    kruhySetAttribute(element, name, value.data(), static_cast<int>(value.size()));
}

void removeAttribute(int element, const char* name)
{
    kruhyRemoveAttribute(element, name);
}

void setText(int element, const std::string& text)
{
    kruhySetText(element, text.data(), static_cast<int>(text.size()));
}

void removeElement(int element)
{
    kruhyRemoveElement(element);
}

void append(int parent, int element)
{
    kruhyAppend(parent, element);
}

void listen(int element, const char* type, PageEvent* event)
{
    kruhyListen(element, type, event);
}

void focus(int element)
{
    kruhyFocus(element, 1);
}

void focusInPlace(int element)
{
    kruhyFocus(element, 0);
}

int focusedElement()
{
    return kruhyFocusedElement();
}

} // namespace page

// A page without the control's element is not this build's: the program cannot run on it.
Control::Control(std::string name)
    : Component(std::move(name))
    , m_element(page::findElement(Name()))
{
    if (m_element < 0)
        throw Exception("The page has no element " + Name());
}

// The page's style sheet puts the control at its place, from the same layout.
void Control::SetBounds(int, int, int width, int height)
{
    m_width = width;
    m_height = height;
}

void Control::SetEnabled(bool enabled)
{
    if (enabled)
        page::removeAttribute(m_element, "disabled");
    else
        page::setAttribute(m_element, "disabled", "");
}

// As on the desktops, the focus moves and the view does not: the page is not scrolled to the control.
void Control::SetFocus()
{
    page::focusInPlace(m_element);
}
