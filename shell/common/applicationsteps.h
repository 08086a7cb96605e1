#pragma once

#include "modes/errors.h"
#include "shell/common/formlayout.h"
#include "shell/common/formowner.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// When true, a window class without a stored layout cannot be built.
inline bool RequireDerivedFormResource = false;

// The exit status of a start that failed and whose report was answered with OK.
inline constexpr int startupFailureStatus = 217;

// The application's steps that every shell takes alike: building a window from its stored layout,
// running the event loop, ending, and the error report with its re-entry rule. `Platform` is the
// shell's application object, which derives from this and gives what only its toolkit does:
//   bool readForm(Form&)   builds the window's components from its stored layout; false when there is none;
//   int runEventLoop(Form& mainForm)   shows the main window, with the focus on the first control of
//                          the focus order, and runs the event loop until the application terminates;
//   void quitEventLoop()   lets the event loop end once the events already pending are handled;
//   void showReport(const std::string& text)   shows the error dialog and answers through reportAnswered(),
//                          at once where the dialog runs a loop of its own, or later;
//   void endAtOnce()       ends the program at once with status 0 (Cancel, or an error during a report).
template<class Platform, class Form>
class ApplicationSteps : public FormOwner {
public:
    ApplicationSteps(const ApplicationSteps&) = delete;
    ApplicationSteps& operator=(const ApplicationSteps&) = delete;

    // Builds a window, stored in `reference` before its construction goes on. The first window built
    // is the main window. A failure is reported, and then the application runs no event loop.
    void CreateForm(Form*& reference)
    {
        reference = m_forms.emplace_back(std::make_unique<Form>(*this)).get();
        try {
            if (platform().readForm(*reference))
                reference->Loaded();
            else if (RequireDerivedFormResource)
                throw EResNotFound(resourceNotFoundMessage("TForm1"));
            // Otherwise the window keeps its defaults and has no components.
        } catch (...) {
            m_forms.pop_back();
            reference = nullptr;
            m_startupFailed = true;
            reportErrors([] { throw; });
            return;
        }
        if (!m_mainForm)
            m_mainForm = reference;
    }

    // Shows the main window and runs the event loop; returns the process's exit status.
    int Run()
    {
        if (m_startupFailed)
            return startupFailureStatus;
        if (!m_mainForm) {
            Terminate();
            return 0;
        }
        return platform().runEventLoop(*m_mainForm);
    }

    void Terminate() override
    {
        if (!m_terminated)
            platform().quitEventLoop();
        m_terminated = true;
    }

    bool Terminated() const override { return m_terminated; }

    // An error that comes while a report is open ends the program at once, without a dialog.
    void HandleException(const std::string& message) override
    {
        if (m_reporting) {
            platform().endAtOnce();
            return;
        }
        m_reporting = true;
        platform().showReport(ExceptionReportText(message));
    }

    // The program file's name: the error dialog's title.
    const std::string& Title() const { return m_title; }
    Form* MainForm() const { return m_mainForm; }
    bool StartupFailed() const { return m_startupFailed; }
    bool Reporting() const { return m_reporting; }

protected:
    explicit ApplicationSteps(std::string title)
        : m_title(std::move(title))
    {
    }

    // The windows go before the rest of the application object.
    ~ApplicationSteps() override { m_forms.clear(); }

    // The answer to the open report: OK goes on with the next event, Cancel ends the program.
    void reportAnswered(bool ignore)
    {
        if (!ignore) {
            platform().endAtOnce();
            return;
        }
        m_reporting = false;
    }

private:
    Platform& platform() { return static_cast<Platform&>(*this); }

    std::string m_title;
    std::vector<std::unique_ptr<Form>> m_forms;
    Form* m_mainForm = nullptr;
    bool m_terminated = false;
    bool m_reporting = false;
    bool m_startupFailed = false;
};
