#pragma once

#include "shell/common/form1base.h"
#include "shell/qt/tbutton.h"
#include "shell/qt/tedit.h"
#include "shell/qt/timage.h"
#include "shell/qt/timercomponent.h"
#include "shell/qt/tlabel.h"

#include <QWidget>

// The window's components on Qt's widgets.
struct QtComponents {
    using Sender = QObject;
    using Control = QWidget;
    using Button = TButton;
    using Edit = TEdit;
    using Image = TImage;
    using Label = TLabel;
    using Timer = TimerComponent;
};

// The program's one window: the shared form over Qt's widgets, as a top-level widget that owns its
// components as its children.
class TForm1 : public QWidget, public Form1Base<QtComponents> {
    Q_OBJECT

public:
    explicit TForm1(FormOwner& owner);
    ~TForm1() override;

    TRect ClientRect() const override { return {0, 0, width(), height()}; }

signals:
    // A command of the window's buttons ran to its end: what the window draws may have changed.
    void commandRanToItsEnd();

protected:
    void commandCompleted() override;
    void closeEvent(QCloseEvent* event) override;
};

// The one window of the program.
extern TForm1* Form1;
