#pragma once

#include "shell/qt/controls.h"
#include "modes/form.h"
#include "shell/qt/formowner.h"
#include "shell/qt/picture.h"
#include "shell/qt/timercomponent.h"
#include "modes/unit1.h"

#include <QWidget>

// The program's one window: twelve components and eight handlers, bound to its stored layout by
// name. The handlers' bodies are the program's own logic; this class only hands them the window.
// What it needs of the application, its owner hands it; it hands its timers what they need in turn.
class TForm1 : public QWidget, public FormView {
    Q_OBJECT

public:
    using Handler = void (TForm1::*)(QObject*);

    explicit TForm1(FormOwner& owner);
    ~TForm1() override;

    // Called once the stored layout is read and the references are bound: each timer decides once
    // whether it runs, then OnCreate runs.
    void Loaded();

    // The drawings that the buttons switch between. The mode of the program is which timer runs.
    enum class Drawing { None, BasicPicture, SizedPicture, Ball };
    Drawing runningDrawing() const;

    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TButton* Button4 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TimerComponent* Timer1Component = nullptr;
    TimerComponent* Timer2Component = nullptr;
    TimerComponent* Timer3Component = nullptr;

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void FormCreate(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void Timer2Timer(QObject* Sender);
    void Timer3Timer(QObject* Sender);

    // The handler that the layout may name `name`; null for a name the window does not have.
    static Handler handler(const QString& name);
    // The handler that runs once the window is built.
    Handler OnCreate = nullptr;
    void bindClick(TButton* button, Handler handler);
    void bindTimer(TimerComponent* timer, Handler handler);

    TCanvas& Image1Canvas() override { return Image1->Canvas(); }
    std::int32_t Image1Width() const override { return Image1->width(); }
    std::int32_t Image1Height() const override { return Image1->height(); }
    std::string Edit1Text() const override { return Edit1->text().toStdString(); }
    std::string Edit2Text() const override { return Edit2->text().toStdString(); }
    TTimer& Timer1() override { return Timer1Component->timer(); }
    TTimer& Timer2() override { return Timer2Component->timer(); }
    TTimer& Timer3() override { return Timer3Component->timer(); }
    TRect ClientRect() const override { return {0, 0, width(), height()}; }

protected:
    void closeEvent(QCloseEvent* event) override;

signals:
    // A button's command has run to its end; one that failed was reported instead and changed nothing.
    void commandCompleted();

private:
    // Runs a handler, reporting what escapes it; true when it ran to its end.
    bool run(Handler handler, QObject* sender);

    FormOwner& m_owner;
    Unit1 m_unit;
};

// The one window of the program.
extern TForm1* Form1;
