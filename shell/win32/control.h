#pragma once

#include "shell/common/component.h"

#include <windows.h>

#include <string>

// Where a control's window is made: its place and size in logical pixels, and the window's factor and
// font at that moment.
struct ControlPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int factor = 1;
    HFONT font = nullptr;
};

// A child window of the form at a place of the stored layout. The place and size are logical pixels;
// the window stands at them times the screen's whole factor, in the desktop's message font.
class Control : public Component {
public:
    Control(std::string name, int controlId, const ControlPlace& place);
    ~Control() override;

    HWND Handle() const { return m_handle; }
    int controlId() const { return m_controlId; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Puts the window at its place at the factor, in the font that was made for that factor.
    virtual void rescale(int factor, HFONT font);

    // The control of one of the program's child windows, kept with the window; null for another window.
    static Control* ofWindow(HWND window);

protected:
    // Makes the control's window at its place and size at the factor, in the font, so that nothing
    // moves or repaints it before the window first shows. A window class of the system's keeps the
    // control in its user data; one of the program's own gets it as its creation parameter, a Control*,
    // and keeps it there itself (ownerWindowProcedure<Owner, Control>).
    void createWindow(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style,
                      DWORD exStyle = 0, bool ownClass = false);
    // The size in screen pixels at the factor; a control that sizes itself to its text overrides it.
    virtual SIZE screenSize(int factor, HFONT font) const;

private:
    HWND m_handle = nullptr;
    int m_controlId;
    // The factor and font that the window is made with; later ones come with rescale.
    int m_createFactor;
    HFONT m_createFont;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
};
