#include "shell/qt/screenfactor.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

// The screen factor is set through a part of Qt that Qt does not promise to keep: what Qt's public
// interface then says of the screen and of a window on it shows whether the call took effect. A Qt on
// which it does nothing fails here, by name, instead of a window at the wrong size.
class ScreenFactorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        original = toolkitScreenFactor(screen);
        platformRatio = screen->devicePixelRatio() / original;
    }
    void TearDown() override { setToolkitScreenFactor(screen, original); }

    QScreen* screen = nullptr;
    double original = 1;
    double platformRatio = 1;
};

TEST_F(ScreenFactorTest, TheScreenAndItsWindowsTakeEachFactor)
{
    QWindow window(screen);
    window.resize(100, 80);
    window.create();
    // 1 after another factor, which Qt would ignore if it were the first set, and a factor of a half,
    // which a window on a Wayland output of scale 2 takes for factor 1.
    for (const double factor : {2.0, 3.0, 1.0, 0.5, 2.0}) {
        SCOPED_TRACE(factor);
        EXPECT_TRUE(setToolkitScreenFactor(screen, factor));
        EXPECT_DOUBLE_EQ(toolkitScreenFactor(screen), factor);
        EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), factor * platformRatio);
        EXPECT_DOUBLE_EQ(window.devicePixelRatio(), factor * platformRatio);
    }
}

} // namespace
