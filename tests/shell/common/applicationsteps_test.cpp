#include "fakecomponents.h"

#include "modes/errors.h"
#include "shell/common/applicationsteps.h"
#include "shell/common/formbuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// An application over the fake toolkit that records what the shared steps ask of it. The dialog is
// answered with the next of `answers`, or left open when there is none, as a page's dialog stays
// open after the call that showed it.
class FakeApplication : public ApplicationSteps<FakeApplication, FakeForm> {
public:
    FakeApplication()
        : ApplicationSteps("kruhy")
    {
    }

    std::optional<std::string> layout = storedLayout();
    std::vector<bool> answers;
    std::vector<std::string> shownReports;
    std::vector<std::string> calls;
    int endedAtOnce = 0;

    using ApplicationSteps::reportAnswered;

private:
    friend class ApplicationSteps<FakeApplication, FakeForm>;
    bool readForm(FakeForm& form)
    {
        if (!layout)
            return false;
        FakeReader reader(form);
        buildForm(form, FormLayout::read(*layout), reader);
        return true;
    }
    int runEventLoop(FakeForm& mainForm)
    {
        calls.push_back("show " + mainForm.caption);
        calls.emplace_back("run");
        return 0;
    }
    void quitEventLoop() { calls.emplace_back("quit"); }
    void showReport(const std::string& text)
    {
        shownReports.push_back(text);
        if (answers.empty())
            return;
        const bool ignore = answers.front();
        answers.erase(answers.begin());
        reportAnswered(ignore);
    }
    void endAtOnce() { ++endedAtOnce; }
};

// Sets RequireDerivedFormResource for one test.
class ApplicationStepsTest : public ::testing::Test {
protected:
    void TearDown() override { RequireDerivedFormResource = false; }

    FakeApplication application;
    FakeForm* form = nullptr;
};

TEST_F(ApplicationStepsTest, BuildsTheMainWindowRunsItsOnCreateAndShowsItWhenItRuns)
{
    RequireDerivedFormResource = true;
    application.CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(application.MainForm(), form);
    ASSERT_NE(form->Image1->canvas, nullptr) << "OnCreate made and filled the surface";
    EXPECT_EQ(application.Run(), 0);
    EXPECT_THAT(application.calls, ElementsAre("show Form1", "run"));
    EXPECT_TRUE(application.shownReports.empty());
}

TEST_F(ApplicationStepsTest, AMissingLayoutThatIsRequiredIsReportedAndEndsWith217AfterOk)
{
    RequireDerivedFormResource = true;
    application.layout.reset();
    application.answers = {true};
    application.CreateForm(form);
    EXPECT_EQ(form, nullptr);
    EXPECT_THAT(application.shownReports, ElementsAre(
        "Form resource TForm1 not found. For resourceless forms CreateNew constructor must be used. See the global "
        "variable RequireDerivedFormResource.\n\nPress OK to ignore and risk data corruption.\nPress Cancel "
        "to kill the program."));
    EXPECT_EQ(application.Run(), 217);
    EXPECT_TRUE(application.calls.empty()) << "no window is shown and no event loop runs";
}

TEST_F(ApplicationStepsTest, AMissingLayoutThatIsNotRequiredLeavesAnEmptyWindow)
{
    application.layout.reset();
    application.CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Image1, nullptr);
    EXPECT_TRUE(application.shownReports.empty());
    EXPECT_EQ(application.Run(), 0);
}

TEST_F(ApplicationStepsTest, ALayoutThatCannotBeReadIsReported)
{
    application.layout = "{\"class\": \"TForm1\"";
    application.answers = {true};
    application.CreateForm(form);
    EXPECT_EQ(form, nullptr);
    ASSERT_EQ(application.shownReports.size(), 1u);
    EXPECT_THAT(application.shownReports[0], ::testing::StartsWith("Error reading Form1: "));
    EXPECT_EQ(application.Run(), 217);
}

TEST_F(ApplicationStepsTest, CancelEndsTheProgramAtOnce)
{
    application.answers = {false};
    application.HandleException("boom");
    EXPECT_EQ(application.endedAtOnce, 1);
    EXPECT_THAT(application.shownReports, ElementsAre(
        "boom.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program."));
}

TEST_F(ApplicationStepsTest, OkGoesOnAndTheNextErrorIsReportedAgain)
{
    application.answers = {true, true};
    application.HandleException("first");
    application.HandleException("second.");
    EXPECT_EQ(application.endedAtOnce, 0);
    ASSERT_EQ(application.shownReports.size(), 2u);
    EXPECT_THAT(application.shownReports[1], ::testing::StartsWith("second.\n\n"));
}

// The dialog is still open, as a page's is until it is answered: a second error ends the program
// without a second dialog, and so does the answer Cancel.
TEST_F(ApplicationStepsTest, AnErrorWhileAReportIsOpenEndsTheProgramWithoutADialog)
{
    application.HandleException("first");
    EXPECT_TRUE(application.Reporting());
    application.HandleException("second");
    EXPECT_EQ(application.endedAtOnce, 1);
    EXPECT_EQ(application.shownReports.size(), 1u);
}

TEST_F(ApplicationStepsTest, AnAnswerThatComesLaterEndsTheReport)
{
    application.HandleException("first");
    application.reportAnswered(true);
    EXPECT_FALSE(application.Reporting());
    application.HandleException("second");
    EXPECT_EQ(application.endedAtOnce, 0);
    EXPECT_EQ(application.shownReports.size(), 2u);
}

// Closing the window terminates the application; a second close does not end the event loop again.
TEST_F(ApplicationStepsTest, TerminatingEndsTheEventLoopOnce)
{
    application.Terminate();
    application.Terminate();
    EXPECT_TRUE(application.Terminated());
    EXPECT_THAT(application.calls, ElementsAre("quit"));
}

} // namespace
