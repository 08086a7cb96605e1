#pragma once

#include "shell/common/reporterrors.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class TForm1;

// The application object: it prepares the window system, builds the main window, runs the message
// loop, and reports every error that escapes a handler in a modal OK/Cancel dialog. The windows it
// builds are its own, and go with it.
class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    void CreateForm(TForm1*& reference);
    // Shows the main window and runs the message loop; returns the process's exit status.
    int Run();

    void Terminate();
    bool Terminated() const { return m_terminated; }

    // The program file's name, in UTF-8: the error dialog's title.
    const std::string& Title() const { return m_title; }
    HICON Icon() const { return m_icon; }

    // Shows the report of an error; Cancel, or an error while a report is open, ends the process.
    void HandleException(const std::string& message);

    // Runs a handler and reports whatever escapes it, so that no exception unwinds through the window
    // system's frames.
    template<typename Handler>
    void reportErrors(Handler&& handler)
    {
        ::reportErrors(handler, [this](const std::string& message) { HandleException(message); });
    }

private:
    std::string m_title;
    HICON m_icon = nullptr;
    std::vector<std::unique_ptr<TForm1>> m_forms;
    TForm1* m_mainForm = nullptr;
    bool m_terminated = false;
    bool m_reporting = false;
    bool m_startupFailed = false;
};

extern TApplication* Application;
// When true, a window class without a stored layout cannot be built.
extern bool RequireDerivedFormResource;
