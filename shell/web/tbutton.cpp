#include "shell/web/tbutton.h"

TButton::TButton(std::string name, int parent, const std::string& caption)
    : Control(std::move(name), page::createElement(parent, "button", "control button"))
    , m_caption(caption)
    , m_clicked([this] { Click(); })
{
    page::setAttribute(element(), "type", "button");
    page::setText(element(), caption);
    page::listen(element(), "click", &m_clicked);
}

void TButton::Click()
{
    if (OnClick)
        OnClick();
}
