#include "shell/win32/tapplication.h"
#include "shell/win32/tform1.h"

int wmain()
{
    TApplication application;
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(Form1);
    return Application->Run();
}
