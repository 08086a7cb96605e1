#pragma once

#include "controls.h"
#include "form.h"
#include "picture.h"
#include "timercomponent.h"
#include "unit1.h"

#include <QJsonObject>
#include <QWidget>

#include <vector>

// The program's one window, built from its stored layout: twelve components and eight handlers,
// bound to the layout by name. The handlers' bodies are the program's own logic; this class only
// hands them the window.
class TForm1 : public QWidget, public FormView {
    Q_OBJECT

public:
    TForm1();

    // Creates the components listed in the layout, binds their events, then runs OnCreate.
    void ReadLayout(const QString& resource);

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

    const Unit1& variables() const { return m_unit; }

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

private:
    using Handler = void (TForm1::*)(QObject*);

    void applyFormProperties(const QJsonObject& layout);
    void readComponent(const QJsonObject& component);
    void readControl(QWidget* control, const QJsonObject& component);
    bool readOwnProperty(QWidget* control, const QString& key, const QJsonValue& value);
    void readTimer(TimerComponent* timer, const QJsonObject& component);
    Handler handler(const QJsonValue& name) const;
    template<typename T>
    T* reference(const char* name) const;
    void bindReferences();
    void applyTabOrder();

    Unit1 m_unit;
    Handler m_onCreate = nullptr;
    std::vector<std::pair<int, QWidget*>> m_tabOrder;
};

// The one window of the program.
extern TForm1* Form1;
