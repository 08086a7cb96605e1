#pragma once

#include "shell/qt/formowner.h"

#include <QApplication>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TForm1;

// The application object: it starts the window system, builds the main window, runs the event
// loop, and reports every error that escapes a handler in a modal OK/Cancel dialog. The windows it
// builds are its own, and go with it; it is their owner, and what they need of it they ask of that.
class TApplication : public QApplication, public FormOwner {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();
    void CreateForm(TForm1*& reference);
    // Shows the main window and runs the event loop; returns the process's exit status.
    int Run();

    // Builds a window's components from the layout stored as `resource`, binds them and runs its
    // OnCreate. A missing layout leaves the window empty, or raises EResNotFound when a layout is required.
    static void ReadForm(TForm1& form, const QString& resource);

    void Terminate() override;
    bool Terminated() const override { return m_terminated; }

    // The program file's name: the error dialog's title, and the application's name for screen readers.
    const QString& Title() const { return m_title; }

    // The program file's name without its directory and without its last extension.
    static QString TitleFromProgramPath(std::string_view path);

    // Shows the report of an error; Cancel, or an error while a report is open, ends the process.
    void HandleException(const std::string& message) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadIcon();
    QWidget* reportParent() const;

    QString m_title;
    std::vector<std::unique_ptr<TForm1>> m_forms;
    TForm1* m_mainForm = nullptr;
    bool m_terminated = false;
    bool m_reporting = false;
    bool m_startupFailed = false;
    bool m_iconLoaded = false;
};

extern TApplication* Application;
// When true, a window class without a stored layout cannot be built.
extern bool RequireDerivedFormResource;
