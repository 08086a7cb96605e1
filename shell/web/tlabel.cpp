#include "shell/web/tlabel.h"

TLabel::TLabel(std::string name)
    : Control(std::move(name))
{
}
