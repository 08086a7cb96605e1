#include "shell/web/tapplication.h"
#include "shell/web/tform1.h"

// The program lives on in the page after main returns, so the application object outlives it.
int main()
{
    static TApplication application;
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(Form1);
    return Application->Run();
}
