#pragma once

#include "modes/timer.h"

#include <QObject>
#include <QTimer>

#include <functional>

// A timer component of the window: the timer's rules on top of a precise QTimer, whose ticks are
// delivered by whichever event loop runs, the error dialog's included. What its ticks need beyond
// that, whether they still count and how to report what escapes them, its owner hands over.
class TimerComponent : public QObject, private TimerBackend {
    Q_OBJECT

public:
    // Runs a tick and reports whatever escapes it, so that nothing reaches Qt.
    using Reporter = std::function<void(const std::function<void()>& tick)>;

    explicit TimerComponent(QObject* owner);

    TTimer& timer() { return m_timer; }
    const TTimer& timer() const { return m_timer; }

    // Binds the handler of the ticks, together with the owner's way to report what escapes one and its
    // way to tell that ticks no longer count (once the application terminates).
    void bind(TTimer::Handler onTimer, Reporter report, std::function<bool()> terminating);

private:
    bool start(std::uint32_t intervalMs) override;
    void stop() override;
    void tick();

    QTimer m_qtimer;
    Reporter m_report;
    std::function<bool()> m_terminating;
    TTimer m_timer;
};
