#pragma once

#include "shell/common/component.h"

#include <functional>
#include <string>

// What the page calls back when an event arrives: a click, a timer's tick, the dialog's answer.
using PageEvent = std::function<void()>;

// An element of the page, known to the page's script by a number. Elements are made inside a parent
// element (0 is the page's body) and stay in the page until they are removed.
namespace page {
int createElement(int parent, const char* tag, const char* className);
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
}

// A control of the form: an element at a place of the stored layout, in CSS pixels of the form's
// client area.
class Control : public Component {
public:
    Control(std::string name, int element);

    int element() const { return m_element; }
    void SetBounds(int left, int top, int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // A disabled control takes no input and no focus.
    void SetEnabled(bool enabled);
    void SetFocus();

protected:
    // A control that sizes itself to its text gives no width or height of its own.
    virtual bool autoSize() const { return false; }

private:
    int m_element;
    int m_width = 0;
    int m_height = 0;
};
