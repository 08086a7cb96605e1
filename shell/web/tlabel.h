#pragma once

#include "shell/web/control.h"

#include <string>

// A static text that sizes itself to its text, line by line, shows the form's background around its
// letters and takes no focus.
class TLabel : public Control {
public:
    TLabel(std::string name, int parent, const std::string& caption);

    const std::string& Caption() const { return m_caption; }
    // The entry that this label names for screen readers. The label takes no input, as on the
    // desktops, so a click on it leaves the focus where it is.
    void setBuddy(const Control& buddy);

protected:
    bool autoSize() const override { return true; }

private:
    std::string m_caption;
};
