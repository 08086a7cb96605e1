#include "shell/qt/tapplication.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(Form1);
    return Application->Run();
}
