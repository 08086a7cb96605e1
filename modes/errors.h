#pragma once

#include <stdexcept>
#include <string>

// Every failure the program reports is an Exception that carries its message. what() is a C string
// and so ends at a NUL that the user typed; Message() is the whole message, NULs included.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message)
        , m_message(message)
    {
    }

    const std::string& Message() const { return m_message; }

private:
    std::string m_message;
};

// A text that is not a whole number.
class EConvertError : public Exception {
    using Exception::Exception;
};

// A drawing that the surface cannot carry out.
class EInvalidOperation : public Exception {
    using Exception::Exception;
};

// The window system has no timer left.
class EOutOfResources : public Exception {
    using Exception::Exception;
};

// The window's stored layout is missing.
class EResNotFound : public Exception {
    using Exception::Exception;
};

// The stored layout names something the window does not have.
class EReadError : public Exception {
    using Exception::Exception;
};

// The error dialog's text: the message, with a full stop added unless it is empty or ends with
// one, an empty line, and the two lines that say what OK and Cancel do.
std::string ExceptionReportText(std::string message);
