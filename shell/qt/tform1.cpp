#include "shell/qt/tform1.h"

#include <QCloseEvent>

#include <map>

TForm1* Form1 = nullptr;

TForm1::TForm1(FormOwner& owner)
    : m_owner(owner)
{
    setWindowTitle(QStringLiteral("Form1"));
}

// The components go with the window, as its children.
TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::Loaded()
{
    // Timers decide once, after the whole layout is read, whether they run.
    for (TimerComponent* timer : {Timer1Component, Timer2Component, Timer3Component})
        timer->timer().EndLoading();
    if (OnCreate)
        run(OnCreate, this);
}

TForm1::Drawing TForm1::runningDrawing() const
{
    if (Timer1Component->timer().running())
        return Drawing::BasicPicture;
    if (Timer2Component->timer().running())
        return Drawing::SizedPicture;
    if (Timer3Component->timer().running())
        return Drawing::Ball;
    return Drawing::None;
}

TForm1::Handler TForm1::handler(const QString& name)
{
    static const std::map<QString, Handler> handlers{
        {QStringLiteral("Button1Click"), &TForm1::Button1Click},
        {QStringLiteral("Button2Click"), &TForm1::Button2Click},
        {QStringLiteral("Button3Click"), &TForm1::Button3Click},
        {QStringLiteral("Button4Click"), &TForm1::Button4Click},
        {QStringLiteral("FormCreate"), &TForm1::FormCreate},
        {QStringLiteral("Timer1Timer"), &TForm1::Timer1Timer},
        {QStringLiteral("Timer2Timer"), &TForm1::Timer2Timer},
        {QStringLiteral("Timer3Timer"), &TForm1::Timer3Timer},
    };
    const auto found = handlers.find(name);
    return found == handlers.end() ? nullptr : found->second;
}

// An error that escapes a click is reported where the click is delivered.
void TForm1::bindClick(TButton* button, Handler handler)
{
    connect(button, &QPushButton::clicked, this, [this, button, handler] {
        if (run(handler, button))
            emit commandCompleted();
    });
}

// The timer is handed the owner's way of reporting what escapes a tick, and its ticks stop counting
// once the owner terminates.
void TForm1::bindTimer(TimerComponent* timer, Handler handler)
{
    timer->bind([this, timer, handler] { (this->*handler)(timer); },
                [this](const std::function<void()>& tick) { m_owner.reportErrors(tick); },
                [this] { return m_owner.Terminated(); });
}

bool TForm1::run(Handler handler, QObject* sender)
{
    bool completed = false;
    m_owner.reportErrors([this, handler, sender, &completed] {
        (this->*handler)(sender);
        completed = true;
    });
    return completed;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    m_owner.Terminate();
    event->accept();
}

void TForm1::Button1Click(QObject*) { unit1::Button1Click(m_unit, *this); }
void TForm1::Button2Click(QObject*) { unit1::Button2Click(m_unit, *this); }
void TForm1::Button3Click(QObject*) { unit1::Button3Click(m_unit, *this); }
void TForm1::Button4Click(QObject*) { unit1::Button4Click(m_unit, *this); }
void TForm1::FormCreate(QObject*) { unit1::FormCreate(m_unit, *this); }
void TForm1::Timer1Timer(QObject*) { unit1::Timer1Timer(m_unit, *this); }
void TForm1::Timer2Timer(QObject*) { unit1::Timer2Timer(m_unit, *this); }
void TForm1::Timer3Timer(QObject*) { unit1::Timer3Timer(m_unit, *this); }
