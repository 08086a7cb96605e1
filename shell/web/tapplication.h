#pragma once

#include "shell/common/applicationsteps.h"
#include "shell/web/errorreport.h"
#include "shell/web/pagescale.h"
#include "shell/web/tform1.h"

#include <string>

// The application object on the page: it builds the main window of the page's own elements, shows it,
// and reports every error that escapes a handler in a modal OK/Cancel dialog. The steps are those of
// every shell. The page's own event loop delivers the events, so Run() returns once the window is
// shown and the program lives on in the page; the dialog's answer comes later, as an event of its own.
// The end of the program (Cancel, an error during a report, OK after a failed start) stops its timers
// for good, disables its controls, and says on the page that it has ended, with a way to start again.
class TApplication : public ApplicationSteps<TApplication, TForm1> {
public:
    TApplication();
    ~TApplication() override;

    // Lets the page be kept for a start without the network. The error dialog is made with the
    // application object, so that even an error of the start can be reported.
    void Initialize();

private:
    friend class ApplicationSteps<TApplication, TForm1>;
    bool readForm(TForm1& form);
    int runEventLoop(TForm1& mainForm);
    void quitEventLoop();
    void showReport(const std::string& text);
    void endAtOnce();

    void answered(bool ignore);

    PageScale m_scale;
    ErrorReport m_report;
    bool m_ended = false;
    PageEvent m_restart;
};

extern TApplication* Application;
