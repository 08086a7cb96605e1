#pragma once

#include "modes/timer.h"

#include <QObject>
#include <QTimer>

// A timer component of the window: the timer's rules on top of a precise QTimer, whose ticks are
// delivered by whichever event loop runs, the error dialog's included.
class TimerComponent : public QObject, private TimerBackend {
    Q_OBJECT

public:
    explicit TimerComponent(QObject* owner);

    TTimer& timer() { return m_timer; }

private:
    bool start(std::uint32_t intervalMs) override;
    void stop() override;

    QTimer m_qtimer;
    TTimer m_timer;
};
