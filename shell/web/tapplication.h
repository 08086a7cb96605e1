#pragma once

#include "shell/common/reporterrors.h"
#include "shell/web/errorreport.h"

#include <memory>
#include <string>
#include <vector>

class TForm1;

// The application object: it builds the main window on the page, shows it, and reports every error
// that escapes a handler in a modal OK/Cancel dialog. The page's own event loop delivers the events,
// so Run() returns once the window is shown, and the program lives on in the page. Cancel ends the
// program: its timers stop for good, its controls take no more input, and the page says so.
class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    void CreateForm(TForm1*& reference);
    void Run();

    void Terminate();
    bool Terminated() const { return m_terminated; }

    // The program file's name: the error dialog's title.
    const std::string& Title() const { return m_title; }

    // Shows the report of an error; Cancel, or an error while a report is open, ends the program.
    void HandleException(const std::string& message);

    // Runs a handler and reports whatever escapes it, so that no exception reaches the page's script.
    template<typename Handler>
    void reportErrors(Handler&& handler)
    {
        ::reportErrors(handler, [this](const std::string& message) { HandleException(message); });
    }

    // Shows what the last event drew.
    void showChanges();

private:
    void reportAnswered(bool ignore);
    void end();

    std::string m_title;
    std::vector<std::unique_ptr<TForm1>> m_forms;
    TForm1* m_mainForm = nullptr;
    std::unique_ptr<ErrorReport> m_report;
    bool m_terminated = false;
    bool m_reporting = false;
    bool m_startupFailed = false;
    bool m_ended = false;
    PageEvent m_restart;
};

extern TApplication* Application;
// When true, a window class without a stored layout cannot be built.
extern bool RequireDerivedFormResource;
