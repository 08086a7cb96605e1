#include "shell/web/tlabel.h"

namespace {

// The caption's lines end with CR LF or LF; the page breaks lines at LF alone.
std::string pageLines(const std::string& caption)
{
    std::string lines;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '\r' && i + 1 < caption.size() && caption[i + 1] == '\n')
            continue;
        lines += caption[i];
    }
    return lines;
}

} // namespace

TLabel::TLabel(std::string name, int parent, const std::string& caption)
    : Control(std::move(name), page::createElement(parent, "label", "control label"))
    , m_caption(caption)
{
    page::setText(element(), pageLines(caption));
}

void TLabel::setBuddy(const Control& buddy)
{
    page::setAttribute(element(), "for", buddy.Name());
}
