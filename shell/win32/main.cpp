#include "shell/win32/tapplication.h"

int wmain()
{
    TApplication application;
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(Form1);
    return Application->Run();
}
