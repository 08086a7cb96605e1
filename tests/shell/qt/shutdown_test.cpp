#include "shell/qt/tapplication.h"
#include "shell/qt/tform1.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTimer>

#include <set>

namespace {

// The program's own start-up, run to its end: the window is closed as soon as the loop runs, and
// each component reports its destruction.
TEST(ShutdownTest, TheWindowAndItsComponentsGoWithTheApplication)
{
    std::set<QString> destroyed;
    int status = -1;
    {
        int argc = 1;
        char name[] = "kruhy";
        char* argv[] = {name, nullptr};
        TApplication application(argc, argv);
        RequireDerivedFormResource = true;
        Application->Initialize();
        Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
        QObject::connect(Form1, &QObject::destroyed, [&] { destroyed.insert(QStringLiteral("Form1")); });
        for (QObject* component : Form1->children())
            if (!component->objectName().isEmpty())
                QObject::connect(component, &QObject::destroyed,
                                 [&destroyed, name = component->objectName()] { destroyed.insert(name); });
        QTimer::singleShot(0, Form1, &QWidget::close);
        status = Application->Run();
        EXPECT_THAT(destroyed, ::testing::IsEmpty()) << "nothing goes before the run ends";
    }
    EXPECT_EQ(status, 0);
    EXPECT_THAT(destroyed, ::testing::UnorderedElementsAre(
                               "Form1", "Image1", "Button1", "Button2", "Button3", "Button4", "Edit1", "Edit2",
                               "Label1", "Label2", "Timer1", "Timer2", "Timer3"));
    EXPECT_EQ(Form1, nullptr) << "the reference to the window goes with it";
}

} // namespace
