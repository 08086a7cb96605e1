#include "dialogs.h"
#include "errorreport.h"
#include "tapplication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>

#include <string_view>

namespace {

struct AnswerCase {
    const char* name;
    Qt::Key key;
    bool ignore;
};

class DialogAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(DialogAnswerTest, OkGoesOnEverythingElseIsCancel)
{
    answerNextDialog(GetParam().key);
    EXPECT_EQ(askToIgnore(QStringLiteral("kruhy"), QStringLiteral("text")), GetParam().ignore);
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogAnswerTest, ::testing::Values(
    AnswerCase{"Return", Qt::Key_Return, true},
    AnswerCase{"Enter", Qt::Key_Enter, true},
    AnswerCase{"Escape", Qt::Key_Escape, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialogTest, HasTheTitleTheErrorIconAndOkBeforeCancel)
{
    answerNextDialog(Qt::Key_Return, [](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("kruhy"));
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.text(), QStringLiteral("<i>line</i>"));
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_TRUE(box.isModal());
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Ok));
        EXPECT_EQ(box.escapeButton(), box.button(QMessageBox::Cancel));
        EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("&OK"));
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(box.buttons().size(), 2);
        // Left to right as laid out in the shown dialog: OK first, then Cancel on the same row.
        const QPoint ok = box.button(QMessageBox::Ok)->mapTo(&box, QPoint());
        const QPoint cancel = box.button(QMessageBox::Cancel)->mapTo(&box, QPoint());
        EXPECT_LT(ok.x(), cancel.x());
        EXPECT_EQ(ok.y(), cancel.y());
    });
    askToIgnore(QStringLiteral("kruhy"), QStringLiteral("<i>line</i>"));
}

TEST(DialogTest, WrapsALongWordInsteadOfCuttingItOrOutgrowingTheScreen)
{
    const QString word = QStringLiteral("a1b2c3d4e5").repeated(100);
    const QString text = QStringLiteral("\"%1\" is an invalid integer.\n\nPress OK to ignore.").arg(word);
    answerNextDialog(Qt::Key_Return, [&](QMessageBox& box) {
        EXPECT_EQ(QString(box.text()).remove(u'\n'), QString(text).remove(u'\n')) << "every character is shown";
        EXPECT_GT(box.text().count(u'\n'), 5) << "the word is broken over lines";
        EXPECT_TRUE(box.text().endsWith(QStringLiteral("\n\nPress OK to ignore."))) << "short lines stay as they are";
        EXPECT_LT(box.width(), 800);
    });
    askToIgnore(QStringLiteral("kruhy"), text);
}

TEST(DialogTest, TheCloseBoxCountsAsCancel)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            poll->deleteLater();
            box->close();
        }
    });
    poll->start(5);
    EXPECT_FALSE(askToIgnore(QStringLiteral("kruhy"), QStringLiteral("text")));
}

TEST(ErrorReportDeathTest, CancelEndsTheProgramWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({
        answerNextDialog(Qt::Key_Escape);
        Application->HandleException("first");
        std::exit(3);
    }, ::testing::ExitedWithCode(0), "");
}

TEST(ErrorReportDeathTest, AnErrorWhileAReportIsOpenEndsTheProgramWithoutADialog)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({
        QTimer::singleShot(50, [] { Application->HandleException("second"); });
        Application->HandleException("first");
        std::exit(3);
    }, ::testing::ExitedWithCode(0), "");
}

TEST(ErrorReportTest, OkLetsTheProgramGoOnAndReportAgain)
{
    answerNextDialog(Qt::Key_Return);
    Application->HandleException("first");
    answerNextDialog(Qt::Key_Return, [](QMessageBox& box) {
        EXPECT_THAT(box.text().toStdString(), ::testing::StartsWith("second.\n\n"));
    });
    Application->HandleException("second");
}

struct TitleCase {
    const char* path;
    const char* title;
};

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, IsTheFileNameWithoutDirectoryAndLastExtension)
{
    EXPECT_EQ(TApplication::TitleFromProgramPath(GetParam().path).toStdString(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Paths, TitleTest, ::testing::Values(
    TitleCase{"build/kruhy", "kruhy"},
    TitleCase{"/usr/local/bin/kruhy", "kruhy"},
    TitleCase{"kruhy", "kruhy"},
    TitleCase{"C:\\Program Files\\kruhy.exe", "kruhy"},
    TitleCase{"D:kruhy.exe", "kruhy"},
    TitleCase{"/opt/kruhy.v2.bin", "kruhy.v2"},
    TitleCase{"/opt/dir.d/kruhy", "kruhy"}));

} // namespace
