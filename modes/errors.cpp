#include "modes/errors.h"

std::string ExceptionReportText(std::string message)
{
    if (!message.empty() && message.back() != '.')
        message += '.';
    return message + "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
}
