#include "shell/web/control.h"

#include <emscripten.h>

// The page's script keeps the elements in one list, the body first, so that the program refers to
// each by its place in that list.
EM_JS(int, kruhyCreateElement, (int parent, const char* tag, const char* className), {
    if (!Module.kruhyElements) {
        Module.kruhyElements = [document.body];
        Module.kruhyText = new TextDecoder();
    }
    const element = document.createElement(UTF8ToString(tag));
    const name = UTF8ToString(className);
    if (name)
        element.className = name;
    Module.kruhyElements[parent].append(element);
    return Module.kruhyElements.push(element) - 1;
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

EM_JS(void, kruhySetBounds, (int element, int left, int top, int width, int height), {
    const style = Module.kruhyElements[element].style;
    style.left = left + "px";
    style.top = top + "px";
    if (width >= 0) {
        style.width = width + "px";
        style.height = height + "px";
    }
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

Control::Control(std::string name, int element)
    : Component(std::move(name))
    , m_element(element)
{
    // The page knows each control by its name, as the layout does.
    page::setAttribute(m_element, "id", Name());
}

void Control::SetBounds(int left, int top, int width, int height)
{
    m_width = width;
    m_height = height;
    if (autoSize())
        kruhySetBounds(m_element, left, top, -1, -1);
    else
        kruhySetBounds(m_element, left, top, width, height);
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
