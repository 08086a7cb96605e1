#pragma once

#include "shell/common/component.h"

#include <functional>
#include <string>
#include <string_view>

// What the page calls back when an event arrives: a click, a timer's tick, the dialog's answer.
using PageEvent = std::function<void()>;

// An element of the page, known to the page's script by a number. Elements are made inside a parent
// element (0 is the page's body), or found in the page as the build rendered it, and stay in the page
// until they are removed.
namespace page {
int createElement(int parent, const char* tag, const char* className);
// The page's element of that id, -1 where it has none.
int findElement(std::string_view id);
// Takes the element out of the page with everything inside it, and their listeners with them, so that
// no event reaches what the program has freed; their numbers are not given again.
void removeElement(int element);
void setAttribute(int element, const char* name, const std::string& value);
void removeAttribute(int element, const char* name);
void setText(int element, const std::string& text);
void append(int parent, int element);
// Calls `event` each time the element raises the event `type`; the page's own default stays.
void listen(int element, const char* type, PageEvent* event);
void focus(int element);
// Focuses the element without scrolling the page to it.
void focusInPlace(int element);
int focusedElement();
// What runs after each event has been handled: showing what it drew.
void setAfterEachEvent(std::function<void()> after);
// Handles the clicks made on the form before the program ran, in their order, as the page delivers
// its events; each reads the entries as they were at its click. A click on a button that takes no
// input now (behind the error dialog that an earlier one opened) does nothing, as it would have then.
void handleEarlyInput();
}

// A control of the form: the page's element of the control's name, which the build rendered with the
// stored layout's values at its place (formmarkup.h). The control keeps its size, for the handlers.
class Control : public Component {
public:
    explicit Control(std::string name);

    int element() const { return m_element; }
    void SetBounds(int left, int top, int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // A disabled control takes no input and no focus.
    void SetEnabled(bool enabled);
    void SetFocus();

private:
    int m_element;
    int m_width = 0;
    int m_height = 0;
};
