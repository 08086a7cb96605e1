#include "dialogs.h"
#include "shell/qt/errorreport.h"
#include "shell/qt/tapplication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QWindow>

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
    EXPECT_EQ(ErrorReport::askToIgnore(QStringLiteral("kruhy"), QStringLiteral("text")), GetParam().ignore);
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogAnswerTest, ::testing::Values(
    AnswerCase{"Return", Qt::Key_Return, true},
    AnswerCase{"Enter", Qt::Key_Enter, true},
    AnswerCase{"O", Qt::Key_O, true},
    AnswerCase{"Escape", Qt::Key_Escape, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The report's text for a message, as the error report builds it.
QString reportText(const QString& message)
{
    return message + QStringLiteral(".\n\nPress OK to ignore and risk data corruption.\n"
                                    "Press Cancel to kill the program.");
}

// The lines into which the dialog's layout has broken its text.
int shownLines(ErrorReport& box)
{
    int lines = 0;
    for (QTextBlock block = box.textArea()->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

TEST(DialogTest, HasTheTitleTheErrorIconAndOkBeforeCancel)
{
    answerNextDialog(Qt::Key_Return, [](ErrorReport& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("kruhy"));
        const QList<QLabel*> labels = box.findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        EXPECT_EQ(labels.front()->pixmap().toImage(),
                  box.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size).toImage());
        EXPECT_EQ(box.textArea()->toPlainText(), QStringLiteral("<i>line</i>")) << "shown as typed, not as markup";
        EXPECT_TRUE(box.isModal());
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(box.okButton()->isDefault());
        EXPECT_EQ(box.focusWidget(), box.okButton());
        EXPECT_EQ(box.okButton()->text(), QStringLiteral("&OK"));
        EXPECT_EQ(box.cancelButton()->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(box.findChildren<QPushButton*>().size(), 2);
        // Left to right as laid out in the shown dialog: OK first, then Cancel on the same row.
        const QPoint ok = box.okButton()->mapTo(&box, QPoint());
        const QPoint cancel = box.cancelButton()->mapTo(&box, QPoint());
        EXPECT_LT(ok.x(), cancel.x());
        EXPECT_EQ(ok.y(), cancel.y());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::AlertMessage);
        // A screen reader reads the alert's description as the alert opens: the whole message.
        EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("<i>line</i>"));
    });
    ErrorReport::askToIgnore(QStringLiteral("kruhy"), QStringLiteral("<i>line</i>"));
}

// The window system's frame offers the title, the close box and the system menu; a dialog of fixed
// size offers neither minimising nor maximising.
void expectFixedDialogFlags(const ErrorReport& box)
{
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
}

TEST(DialogTest, WithoutAParentItIsAWindowOfItsOwnOfFixedSize)
{
    answerNextDialog(Qt::Key_Return, [](ErrorReport& box) {
        EXPECT_EQ(box.parentWidget(), nullptr);
        EXPECT_EQ(box.windowHandle()->transientParent(), nullptr);
        expectFixedDialogFlags(box);
    });
    ErrorReport::askToIgnore(QStringLiteral("kruhy"), QStringLiteral("text"));
}

TEST(DialogTest, BelongsToItsParentWindowAndOpensOnItsScreen)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    answerNextDialog(Qt::Key_Return, [&](ErrorReport& box) {
        EXPECT_EQ(box.parentWidget(), &window);
        EXPECT_TRUE(box.isWindow()) << "a window of its own, not a part of its parent";
        EXPECT_EQ(box.windowHandle()->transientParent(), window.windowHandle());
        EXPECT_EQ(box.screen(), window.screen());
        expectFixedDialogFlags(box);
    });
    EXPECT_TRUE(ErrorReport::askToIgnore(QStringLiteral("kruhy"), QStringLiteral("text"), &window));
}

TEST(DialogTest, AShortReportKeepsItsFourLinesWithoutAScrollBar)
{
    answerNextDialog(Qt::Key_Return, [](ErrorReport& box) {
        EXPECT_EQ(shownLines(box), 4);
        EXPECT_FALSE(box.textArea()->verticalScrollBar()->isVisible());
        EXPECT_EQ(box.textArea()->verticalScrollBar()->maximum(), 0) << "the whole text is in view";
    });
    ErrorReport::askToIgnore(QStringLiteral("kruhy"), reportText(QStringLiteral("\"abc\" is an invalid integer")));
}

TEST(DialogTest, TheLayoutBreaksALongWordWithoutChangingTheText)
{
    const QString word = QStringLiteral("a1b2c3d4e5").repeated(100);
    const QString text = reportText(QStringLiteral("\"%1\" is an invalid integer").arg(word));
    answerNextDialog(Qt::Key_Return, [&](ErrorReport& box) {
        EXPECT_EQ(box.textArea()->toPlainText(), text) << "no break is written into the text";
        EXPECT_GT(shownLines(box), 10) << "the word is broken over lines";
        EXPECT_LT(box.width(), 800);
        EXPECT_FALSE(box.textArea()->verticalScrollBar()->isVisible());
    });
    ErrorReport::askToIgnore(QStringLiteral("kruhy"), text);
}

// Messages larger than the screen: long words, and many short lines.
struct HugeCase {
    const char* name;
    QString message;
};

class HugeMessageTest : public ::testing::TestWithParam<HugeCase> {};

TEST_P(HugeMessageTest, ScrollsInsideADialogThatStaysOnTheScreen)
{
    const QString text = reportText(GetParam().message);
    answerNextDialog(Qt::Key_Return, [&](ErrorReport& box) {
        const QRect screen = box.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(box.frameGeometry())) << "the dialog at " << box.frameGeometry().x() << ","
                                                          << box.frameGeometry().y() << " size "
                                                          << box.frameGeometry().width() << "x"
                                                          << box.frameGeometry().height();
        for (QPushButton* button : {box.okButton(), box.cancelButton()})
            EXPECT_TRUE(box.rect().contains(QRect(button->mapTo(&box, QPoint(0, 0)), button->size())));
        QScrollBar* bar = box.textArea()->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(box.textArea()->toPlainText(), text) << "nothing is cut or lost";
        // The keyboard reaches the end of the text.
        box.textArea()->setFocus();
        QTest::keyClick(box.textArea(), Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_GT(bar->maximum(), 0);
        box.okButton()->setFocus();
    });
    ErrorReport::askToIgnore(QStringLiteral("kruhy"), text);
}

INSTANTIATE_TEST_SUITE_P(Messages, HugeMessageTest, ::testing::Values(
    HugeCase{"FiveThousandCharacters", QStringLiteral("\"%1\" is an invalid integer").arg(
                                           QStringLiteral("a1b2c3d4e5").repeated(500))},
    HugeCase{"OneWord", QStringLiteral("\"%1\" is an invalid integer").arg(QString(50000, u'7'))},
    HugeCase{"ManyLines", QStringLiteral("line\n").repeated(2000) + QStringLiteral("end")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialogTest, TheTextCanBeSelectedAndCopiedWithTheKeyboardAndTheMouse)
{
    const QString text = reportText(QStringLiteral("\"abc\" is an invalid integer"));
    answerNextDialog(Qt::Key_Return, [&](ErrorReport& box) {
        QTextEdit* area = box.textArea();
        // A drag over the first word selects it: press at its start, move, release at its end.
        const QRect first = area->cursorRect(QTextCursor(area->document()));
        const QPoint start(first.left(), first.center().y());
        const QPoint end = start + QPoint(area->fontMetrics().horizontalAdvance(QStringLiteral("\"abc\"")), 0);
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, area->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(area->viewport(), &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, (start + end) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, end, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::NoButton);
        EXPECT_EQ(area->textCursor().selectedText(), QStringLiteral("\"abc\""));

        QApplication::clipboard()->clear();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        QTest::keyClick(&box, Qt::Key_Tab, Qt::ShiftModifier);   // from OK back to the text
        ASSERT_EQ(QApplication::focusWidget(), area);
        QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), text);

        box.okButton()->setFocus();
    });
    ErrorReport::askToIgnore(QStringLiteral("kruhy"), text);
}

// NUL ends a label's painting and a screen reader's strings, so the dialog shows it as its symbol;
// what comes after it stays.
TEST(DialogTest, ANulIsShownAsItsSymbolAndNothingAfterItIsLost)
{
    const QString message = QStringLiteral("\"1") + QChar(u'\0') + QStringLiteral("2\" is an invalid integer");
    answerNextDialog(Qt::Key_Return, [&](ErrorReport& box) {
        EXPECT_EQ(box.textArea()->toPlainText(),
                  reportText(QStringLiteral("\"1\u24002\" is an invalid integer")));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Description),
                  reportText(QStringLiteral("\"1\u24002\" is an invalid integer")));
    });
    ErrorReport::askToIgnore(QStringLiteral("kruhy"), reportText(message));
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
    EXPECT_FALSE(ErrorReport::askToIgnore(QStringLiteral("kruhy"), QStringLiteral("text")));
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
    answerNextDialog(Qt::Key_Return, [](ErrorReport& box) {
        EXPECT_THAT(box.textArea()->toPlainText().toStdString(), ::testing::StartsWith("second.\n\n"));
    });
    Application->HandleException("second");
}

} // namespace
