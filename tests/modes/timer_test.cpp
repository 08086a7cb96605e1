#include "modes/errors.h"
#include "modes/timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A window-system timer on a fake clock: start() schedules the first tick one interval ahead.
class FakeBackend : public TimerBackend {
public:
    explicit FakeBackend(const std::int64_t& now)
        : m_now(now)
    {
    }

    bool start(std::uint32_t intervalMs) override
    {
        if (outOfTimers)
            return false;
        interval = intervalMs;
        due = m_now + intervalMs;
        ++starts;
        return true;
    }
    void stop() override { due = -1; }

    bool outOfTimers = false;
    std::int64_t due = -1;
    std::uint32_t interval = 0;
    int starts = 0;

private:
    const std::int64_t& m_now;
};

// One timer under a fake clock that records when its handler ran.
class TimerTest : public ::testing::Test {
protected:
    TimerTest()
    {
        timer.SetOnTimer([this] { ticks.push_back(now); });
        timer.setTerminating([this] { return terminating; });
    }

    // Moves the clock to `until`, delivering each tick that falls due on the way.
    void advanceTo(std::int64_t until)
    {
        while (backend.due >= 0 && backend.due <= until) {
            now = backend.due;
            backend.due += backend.interval;
            timer.Tick();
        }
        now = until;
    }

    std::int64_t now = 0;
    bool terminating = false;
    FakeBackend backend{now};
    TTimer timer{backend};
    std::vector<std::int64_t> ticks;
};

TEST_F(TimerTest, StartsEnabledWithOneSecondAndRunsOnceItHasAHandler)
{
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    advanceTo(2500);
    EXPECT_THAT(ticks, ::testing::ElementsAre(1000, 2000));
}

TEST_F(TimerTest, FirstTickComesOneFullIntervalAfterSwitchingOn)
{
    timer.SetEnabled(false);
    advanceTo(300);
    timer.SetEnabled(true);
    advanceTo(1400);
    EXPECT_THAT(ticks, ::testing::ElementsAre(1300));
}

TEST_F(TimerTest, SwitchingOnWhileOnKeepsThePhase)
{
    advanceTo(600);
    timer.SetEnabled(true);
    advanceTo(1700);
    EXPECT_THAT(ticks, ::testing::ElementsAre(1000));
    EXPECT_EQ(backend.starts, 1);
}

TEST_F(TimerTest, OffAndOnAgainStartsAFreshPeriod)
{
    advanceTo(600);
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    advanceTo(2000);
    EXPECT_THAT(ticks, ::testing::ElementsAre(1600));
}

TEST_F(TimerTest, ATickAlreadyQueuedIsDroppedWhenTheTimerIsSwitchedOff)
{
    advanceTo(999);
    timer.SetEnabled(false);
    timer.Tick();
    advanceTo(5000);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerTest, AHandlerThatSwitchesItsTimerOffGetsNoFurtherTick)
{
    timer.SetOnTimer([this] {
        ticks.push_back(now);
        timer.SetEnabled(false);
    });
    advanceTo(5000);
    EXPECT_THAT(ticks, ::testing::ElementsAre(1000));
}

TEST_F(TimerTest, ChangingTheIntervalRestartsAndTheSameIntervalDoesNot)
{
    advanceTo(500);
    timer.SetInterval(1000);
    advanceTo(1000);
    timer.SetInterval(10);
    advanceTo(1030);
    EXPECT_THAT(ticks, ::testing::ElementsAre(1000, 1010, 1020, 1030));
}

TEST_F(TimerTest, ZeroIntervalOrNoHandlerStopsIt)
{
    timer.SetInterval(0);
    advanceTo(3000);
    timer.SetInterval(1000);
    timer.SetOnTimer({});
    advanceTo(9000);
    EXPECT_THAT(ticks, ::testing::ElementsAre());
}

TEST_F(TimerTest, TicksAreDroppedWhileTheApplicationTerminates)
{
    advanceTo(1000);
    terminating = true;
    advanceTo(5000);
    EXPECT_THAT(ticks, ::testing::ElementsAre(1000));
}

TEST_F(TimerTest, LoadingHoldsEveryAssignmentUntilItEnds)
{
    timer.SetEnabled(false);
    timer.BeginLoading();
    timer.SetEnabled(true);
    timer.SetInterval(10);
    advanceTo(100);
    EXPECT_TRUE(ticks.empty());
    timer.EndLoading();
    advanceTo(125);
    EXPECT_THAT(ticks, ::testing::ElementsAre(110, 120));
}

TEST_F(TimerTest, NoTimerLeftRaisesAndOnlyOffThenOnTriesAgain)
{
    timer.SetEnabled(false);
    backend.outOfTimers = true;
    EXPECT_THAT([&] { timer.SetEnabled(true); },
                ::testing::ThrowsMessage<EOutOfResources>(::testing::StrEq("No timers available")));
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.running());

    backend.outOfTimers = false;
    timer.SetEnabled(true);
    EXPECT_FALSE(timer.running());
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.running());
}

} // namespace
