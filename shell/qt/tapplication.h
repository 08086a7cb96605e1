#pragma once

#include "shell/common/applicationsteps.h"
#include "shell/qt/tform1.h"

#include <QApplication>
#include <QString>

#include <string>

// The application object on Qt: it starts the window system, builds the main window, runs the event
// loop, and reports every error that escapes a handler in a modal OK/Cancel dialog. The steps are
// those of every shell; this class gives them Qt's window system, dialog and event loop. The windows
// it builds are its own, and go with it, before the window system.
class TApplication : public QApplication, public ApplicationSteps<TApplication, TForm1> {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Loads the icon MAINICON, the application's and its windows' icon, before any window is built.
    void Initialize();

    // Builds a window's components from the layout stored as `resource`, with every caption fitted to
    // its button and what screen readers are told; false when there is no such resource.
    static bool ReadForm(TForm1& form, const QString& resource);

private:
    // What the application's steps ask of Qt.
    friend class ApplicationSteps<TApplication, TForm1>;
    bool readForm(TForm1& form);
    int runEventLoop(TForm1& mainForm);
    void quitEventLoop();
    void showReport(const std::string& text);
    [[noreturn]] void endAtOnce();

    // The window that the error dialog belongs to.
    QWidget* reportParent() const;
};

extern TApplication* Application;
