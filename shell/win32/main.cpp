#include "tapplication.h"
#include "tform1.h"

int wmain()
{
    TApplication application;
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(Form1);
    return Application->Run();
}
