#include "shell/web/tbutton.h"

TButton::TButton(std::string name)
    : Control(std::move(name))
    , m_clicked([this] { Click(); })
{
    page::listen(element(), "click", &m_clicked);
}

void TButton::Click()
{
    if (OnClick)
        OnClick();
}
