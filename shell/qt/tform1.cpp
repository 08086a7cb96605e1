#include "shell/qt/tform1.h"

#include <QCloseEvent>

TForm1* Form1 = nullptr;

TForm1::TForm1(FormOwner& owner)
    : Form1Base(owner, this)
{
    setWindowTitle(QStringLiteral("Form1"));
}

// The components go with the window, as its children.
TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::commandCompleted()
{
    emit commandRanToItsEnd();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    owner().Terminate();
    event->accept();
}
