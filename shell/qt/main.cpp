#include "shell/qt/tapplication.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(Form1);
    const int status = Application->Run();
    // On Wayland, Qt 6.4's client can deadlock while it takes its connection down: its event thread
    // waits in the read of the compositor's events for a reader that never comes, and the main thread
    // waits for that thread (about one close in ten on a loaded machine). The program keeps nothing that
    // needs the teardown, so it ends there with its status instead.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
