#pragma once

#include "shell/win32/control.h"

// A static text that sizes itself to its text, shows the window's background around its letters and
// takes no focus.
class TLabel : public Control {
public:
    TLabel(std::string name, int controlId, HWND parent, const ControlPlace& place, const std::string& caption);

protected:
    SIZE screenSize(int factor, HFONT font) const override;

private:
    std::wstring m_caption;
};
