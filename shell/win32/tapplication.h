#pragma once

#include "shell/common/applicationsteps.h"
#include "shell/win32/tform1.h"

#include <windows.h>

#include <string>

// The application object on the window system's own API: it prepares the window system, builds the
// main window, runs the message loop, and reports every error that escapes a handler in a modal
// OK/Cancel dialog. The steps are those of every shell; this class gives them the window system's
// dialog and message loop. The windows it builds are its own, and go with it.
class TApplication : public ApplicationSteps<TApplication, TForm1> {
public:
    TApplication();
    ~TApplication() override;

    // Loads the version 6 common controls that the program's manifest asks for, and the icon MAINICON.
    void Initialize();

private:
    // What the application's steps ask of the window system: the stored layout from the program's
    // resources, its message loop and its dialog.
    friend class ApplicationSteps<TApplication, TForm1>;
    bool readForm(TForm1& form);
    int runEventLoop(TForm1& mainForm);
    void quitEventLoop();
    void showReport(const std::string& text);
    [[noreturn]] void endAtOnce();

    HICON m_icon = nullptr;
};

extern TApplication* Application;
