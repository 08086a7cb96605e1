#include "shell/common/screenreader.h"

Drawing runningDrawing(FormView& form)
{
    if (form.Timer1().running())
        return Drawing::BasicPicture;
    if (form.Timer2().running())
        return Drawing::SizedPicture;
    if (form.Timer3().running())
        return Drawing::Ball;
    return Drawing::None;
}

std::string_view drawingAreaName()
{
    return "Kresliaca plocha";
}

std::string_view drawingDescription(Drawing drawing)
{
    switch (drawing) {
    case Drawing::BasicPicture:
        return "Kreslí sa základný obrázok.";
    case Drawing::SizedPicture:
        return "Kreslí sa obrázok so zvolenou veľkosťou kruhu.";
    case Drawing::Ball:
        return "Kreslí sa lopta, ktorá sa odráža od okrajov.";
    case Drawing::None:
        break;
    }
    return "Nič sa nekreslí.";
}

std::string_view programEnded()
{
    return "Program sa skončil.";
}

// Runs of blanks (spaces, tabs, line breaks) become one space, and none is left at either end.
std::string entryName(std::string_view labelCaption, std::string_view buttonCaption)
{
    std::string name;
    bool blank = false;
    for (const char c : labelCaption) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            blank = !name.empty();
            continue;
        }
        if (blank)
            name += ' ';
        blank = false;
        name += c;
    }
    return name + " (" + std::string(buttonCaption) + ")";
}
