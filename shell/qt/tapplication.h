#pragma once

#include "errors.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TForm1;

// The application object: it starts the window system, builds the main window, runs the event
// loop, and reports every error that escapes a handler in a modal OK/Cancel dialog. The windows it
// builds are its own, and go with it.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();
    void CreateForm(TForm1*& reference);
    // Shows the main window and runs the event loop; returns the process's exit status.
    int Run();

    void Terminate();
    bool Terminated() const { return m_terminated; }

    // The program file's name: the error dialog's title, and the application's name for screen readers.
    const QString& Title() const { return m_title; }

    // The program file's name without its directory and without its last extension.
    static QString TitleFromProgramPath(std::string_view path);

    // Shows the report of an error; Cancel, or an error while a report is open, ends the process.
    void HandleException(const std::string& message);

    // Runs a handler and reports whatever escapes it, so that no exception reaches Qt. The program's
    // own errors are reported with their whole message, which may hold a NUL that the user typed.
    template<typename Handler>
    void reportErrors(Handler&& handler)
    {
        try {
            handler();
        } catch (const Exception& error) {
            HandleException(error.Message());
        } catch (const std::exception& error) {
            HandleException(error.what());
        } catch (...) {
            HandleException("Unknown exception");
        }
    }

private:
    QWidget* reportParent() const;

    QString m_title;
    std::vector<std::unique_ptr<TForm1>> m_forms;
    TForm1* m_mainForm = nullptr;
    bool m_terminated = false;
    bool m_reporting = false;
    bool m_startupFailed = false;
};

extern TApplication* Application;
// When true, a window class without a stored layout cannot be built.
extern bool RequireDerivedFormResource;
