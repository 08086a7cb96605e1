#include "shell/web/timercomponent.h"

#include <emscripten.h>
#include <gtest/gtest.h>

namespace {

// The page's timeouts that are pending now, as the test's page clock (pagetimers.js) keeps them.
int pageTimers()
{
    return EM_ASM_INT({ return kruhyPageTimers.size; });
}

// The program's end stops a running timer for good: the page's timer and the timer's own rules
// both say so, so that nothing reads the timer as running afterwards.
TEST(WebTimerTest, HaltStopsThePagesTimerAndTheTimerSaysSo)
{
    TimerComponent timer("Timer3");
    TTimer& rules = timer.timer();
    rules.SetInterval(10);
    rules.SetOnTimer([] {});
    ASSERT_TRUE(rules.running());
    ASSERT_EQ(pageTimers(), 1);

    timer.halt();
    EXPECT_EQ(pageTimers(), 0);
    EXPECT_FALSE(rules.running());
}

} // namespace
