#pragma once

#include <windows.h>

#include <string>

class TForm1;

// What screen readers get of the program's windows, through Active Accessibility and, where the
// system has it, UI Automation. The system's own accessible objects of the controls stay as they
// are, but for what the program gives in their place: a window given a name, role or description
// answers the screen reader's request for its object (WM_GETOBJECT) with an object of the program's
// own over the system's, which overrides those and passes everything else on.
//
// The system's accessibility libraries are loaded when a screen reader first asks, or when the first
// announcement is made, so that a start without a screen reader loads none of them.
namespace accessibility {

// The name that a screen reader gives the window in place of the system's.
void setName(HWND window, const std::wstring& name);

// The role (ROLE_SYSTEM_...) in place of the system's.
void setRole(HWND window, LONG role);

// The description, which screen readers read after the name and role.
void setDescription(HWND window, const std::wstring& description);

// Says `words` to the user although the window has no focus, and makes them the window's
// description: as a notification of UI Automation where the system raises those (Windows 10 1709
// and later), and otherwise as a change of a live region, a text of no size within the window that
// holds the words. The window must have no child windows.
void announce(HWND window, const std::wstring& words);

// Tells screen readers that a dialog opens, so that they read it, and that it closes.
void dialogOpened(HWND dialog);
void dialogClosing(HWND dialog);

} // namespace accessibility

// Names the window's drawing area and describes what it draws; names each entry, and the label above
// it, after the label's text and the button that reads the entry; and, after each command that ran to
// its end, announces what the drawing area now draws.
void describeForScreenReaders(TForm1& form);
