#include "shell/qt/announcer.h"
#include "dialogs.h"
#include "modes/errors.h"
#include "shell/qt/tapplication.h"
#include "shell/common/formowner.h"
#include "shell/qt/tform1.h"
#include "tests/modes/frames.h"
#include "tests/modes/surfacemodel.h"
#include "tests/shell/common/recordingowner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QScreen>
#include <QTemporaryFile>
#include <QWindow>

#include <memory>
#include <set>
#include <string>
#include <vector>
#include <tuple>

namespace {

// Builds the window as the application does: its components from the program's stored layout, then
// its timers decide whether they run and OnCreate runs.
void buildWindow(TForm1& form)
{
    ASSERT_TRUE(TApplication::ReadForm(form, QStringLiteral(":/TFORM1")));
    form.Loaded();
}

// A window built from the program's own stored layout, shown and active.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>(*Application);
        Form1 = form.get();
        buildWindow(*form);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override { Form1 = nullptr; }

    QWidget* focus() const { return QApplication::focusWidget(); }

    // The window as it is shown, in client coordinates.
    QRgb shown(int x, int y) const { return form->grab().toImage().pixel(x, y) & 0xffffff; }

    // The drawing surface as 0xRRGGBB, in surface coordinates.
    std::uint32_t surface(int x, int y) const
    {
        return form->Image1->Canvas().pixels()[std::size_t(y) * 670 + x] & 0xffffff;
    }
    std::vector<std::uint32_t> surfacePixels() const
    {
        const std::uint32_t* pixels = form->Image1->Canvas().pixels();
        return {pixels, pixels + std::size_t{670} * 632};
    }
    // The smallest rectangle that holds every yellow pixel of the surface.
    QRect yellowBounds() const
    {
        QRect bounds;
        const std::vector<std::uint32_t> pixels = surfacePixels();
        for (int y = 0; y < 632; ++y)
            for (int x = 0; x < 670; ++x)
                if ((pixels[std::size_t(y) * 670 + x] & 0xffffff) == 0xffff00u)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(WindowTest, TheWindowHasItsStoredSizeAndCaptionAtTheTopLeftOfAScreenTooSmallForItsPlace)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(form->size(), QSize(922, 695));
    // The stored place is (925, 125), but the toolkit's offscreen screen is 800 x 800: a window that
    // cannot fit on its screen stands at the screen's top left corner.
    ASSERT_EQ(form->screen()->availableGeometry(), QRect(0, 0, 800, 800));
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(form->ClientRect(), (TRect{0, 0, 922, 695}));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Form1"));
}

struct ControlCase {
    const char* name;
    QRect geometry;
    const char* text;
};

class ControlTest : public WindowTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlTest, HasItsStoredPlaceSizeAndCaption)
{
    const ControlCase& c = GetParam();
    auto* control = form->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), form.get());
    QString text;
    if (auto* button = qobject_cast<QPushButton*>(control))
        text = button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        text = edit->text();
    else if (auto* label = qobject_cast<QLabel*>(control))
        text = label->text();
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    if (qobject_cast<QLabel*>(control))
        EXPECT_EQ(control->pos(), c.geometry.topLeft()) << "a label sizes itself to its text";
    else
        EXPECT_EQ(control->geometry(), c.geometry);
}

INSTANTIATE_TEST_SUITE_P(Layout, ControlTest, ::testing::Values(
    ControlCase{"Image1", {26, 16, 670, 632}, ""},
    ControlCase{"Button1", {720, 32, 135, 50}, "Zmaž"},
    ControlCase{"Button2", {720, 96, 132, 48}, "Základný obrázok"},
    ControlCase{"Edit1", {736, 336, 123, 28}, "100"},
    ControlCase{"Label1", {736, 288, 128, 40}, "Zvoľ veľkosť kruhu,\nale maximálne 210."},
    ControlCase{"Button3", {739, 368, 111, 33}, "Snake"},
    ControlCase{"Label2", {733, 157, 128, 40}, "Zvoľ veľkosť kruhu,\nale maximálne 210."},
    ControlCase{"Edit2", {733, 207, 123, 28}, "100"},
    ControlCase{"Button4", {729, 239, 130, 43}, "Veľkosť"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, EveryControlHasADistinctAccessibleName)
{
    std::set<QString> names;
    for (QWidget* control : std::initializer_list<QWidget*>{form->Button1, form->Button2, form->Button3,
                                                            form->Button4, form->Edit1, form->Edit2}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        names.insert(accessible->text(QAccessible::Name));
    }
    EXPECT_THAT(names, ::testing::UnorderedElementsAre(
                           "Zmaž", "Základný obrázok", "Snake", "Veľkosť",
                           "Zvoľ veľkosť kruhu, ale maximálne 210. (Snake)",
                           "Zvoľ veľkosť kruhu, ale maximálne 210. (Veľkosť)"));
}

TEST_F(WindowTest, TimersAreOffWithTheirIntervals)
{
    EXPECT_FALSE(form->Timer1().Enabled());
    EXPECT_FALSE(form->Timer2().Enabled());
    EXPECT_FALSE(form->Timer3().Enabled());
    EXPECT_EQ(form->Timer1().Interval(), 1000u);
    EXPECT_EQ(form->Timer2().Interval(), 1000u);
    EXPECT_EQ(form->Timer3().Interval(), 10u);
}

TEST_F(WindowTest, TabVisitsTheControlsInTheStoredOrderStartingAtClear)
{
    std::vector<QString> visited{focus()->objectName()};
    for (int step = 0; step < 6; ++step) {
        QTest::keyClick(focus(), Qt::Key_Tab);
        visited.push_back(focus()->objectName());
    }
    EXPECT_THAT(visited, ::testing::ElementsAre("Button1", "Button2", "Edit1", "Button3", "Edit2", "Button4",
                                                "Button1"));
}

TEST_F(WindowTest, EnterActivatesOnlyTheFocusedButton)
{
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    ASSERT_TRUE(form->Timer1().running());

    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    QTest::keyClick(form->Edit1, Qt::Key_Escape);
    EXPECT_TRUE(form->Timer1().running()) << "Enter in an entry and Escape trigger nothing";

    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_Return);
    EXPECT_FALSE(form->Timer1().running()) << "Enter on the focused button clears and stops";

    form->Button2->setFocus();
    QTest::keyClick(form->Button2, Qt::Key_Space);
    EXPECT_TRUE(form->Timer1().running());
}

TEST_F(WindowTest, TheDrawingAreaShowsTheSurfaceOneToOne)
{
    EXPECT_EQ(shown(26, 16), 0xffffffu);
    EXPECT_EQ(shown(695, 647), 0xffffffu);
    EXPECT_NE(shown(25, 16), 0xffffffu) << "the window's own background lies around the area";
    EXPECT_NE(shown(696, 647), 0xffffffu);

    form->Timer1Timer(form->Timer1Component);
    EXPECT_EQ(shown(26 + 450, 16 + 150), 0xb7978cu) << "the first circle's colour, RGB(183, 151, 140)";
    EXPECT_EQ(shown(26 + 0, 16 + 300), 0xff0000u);
    EXPECT_EQ(shown(26 + 300, 16 + 300), 0x0000ffu);
    EXPECT_EQ(shown(26 + 450, 16 + 450), 0xffff00u);
}

// Each button reaches its handler with the entries as typed: after each command and tick the window's
// surface is what the drawing rules give, worked out apart from the drawing code, with the known colours of
// a fresh run.
TEST_F(WindowTest, ButtonsReachTheirHandlers)
{
    SurfaceModel model(670, 632, clWhite);
    form->Edit1->setText(QStringLiteral("150"));
    form->Edit2->setText(QStringLiteral("70"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_TRUE(form->Timer2().running());
    form->Timer2Timer(form->Timer2Component);
    drawFrame(model, {FrameColours[0], FrameColours[1], FrameColours[2], FrameColours[3]}, 70);
    EXPECT_TRUE(model.matches(form->Image1->Canvas())) << "the sized picture with a 70-pixel circle";
    EXPECT_EQ(surface(425, 425), 0x62a59fu) << "inside the 70-pixel circle, RGB(98, 165, 159)";
    EXPECT_EQ(surface(470, 470), 0x0000ffu) << "the square beyond it";

    const std::vector<std::uint32_t> sized = surfacePixels();
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_TRUE(form->Timer3().running());
    EXPECT_FALSE(form->Timer2().running());
    form->Timer3Timer(form->Timer3Component);
    // The ball's first tick: its place (390, 390, 540, 540) painted white, then the 150-pixel disc 15 pixels
    // down and to the right, both outlined in the picture's red pen. Nothing outside the two boxes changes.
    const std::vector<std::uint32_t> ball = surfacePixels();
    for (int y = 0; y < 632; ++y)
        for (int x = 0; x < 670; ++x) {
            const std::size_t i = std::size_t(y) * 670 + x;
            if (!(x >= 390 && x < 555 && y >= 390 && y < 555) && ball[i] != sized[i])
                FAIL() << "the ball's tick changed (" << x << ", " << y << "), outside its boxes";
        }
    EXPECT_EQ(surface(480, 480), 0xffff00u) << "the disc's centre";
    EXPECT_EQ(surface(550, 480), 0xffff00u) << "near its right side";
    EXPECT_EQ(surface(405, 480), 0xff0000u) << "its outline at its left end";
    EXPECT_EQ(surface(390, 465), 0xff0000u) << "the old place's outline at its left end";
    EXPECT_EQ(surface(425, 425), 0xffffffu) << "the old place, white over the 70-pixel circle";
    EXPECT_EQ(surface(395, 465), 0xffffffu) << "the old place, left of the disc";
    EXPECT_EQ(surface(392, 392), 0x0000ffu) << "the square, in the old box but outside its circle";

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_FALSE(form->Timer3().running());
    EXPECT_EQ(surfacePixels(), std::vector<std::uint32_t>(std::size_t{670} * 632, 0xffffffffu)) << "cleared";
}

TEST_F(WindowTest, EntriesTakeTextsOfAnyLength)
{
    const QString text(100000, u'7');
    form->Edit1->setFocus();
    form->Edit1->insert(text);
    EXPECT_EQ(form->Edit1->text().size(), text.size() + 3);
}

TEST_F(WindowTest, TheBallMovesOnTicksOfItsTimer)
{
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    // The 100-pixel ball starts at (390, 390) and moves 15 pixels down and right a tick: (540, 540)
    // lies inside it from the fifth tick on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return surface(540, 540) == 0xffff00u; }, 5000));
}

TEST_F(WindowTest, ARejectedEntryIsReportedAsTypedAndChangesNothing)
{
    form->Edit2->setText(QStringLiteral("<b>9</b>"));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    answerNextDialog(Qt::Key_Return, [](ErrorReport& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("shell_test")) << "the program file's name";
        EXPECT_EQ(box.textArea()->toPlainText(), QStringLiteral("\"<b>9</b>\" is an invalid integer.\n\n"
                                             "Press OK to ignore and risk data corruption.\n"
                                             "Press Cancel to kill the program."));
    });
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_TRUE(form->Timer1().running()) << "the mode from before the command goes on";
    EXPECT_FALSE(form->Timer2().running());
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("<b>9</b>"));
    form->Timer1Timer(form->Timer1Component);
    EXPECT_EQ(surface(450, 450), 0xffff00u) << "the basic picture, not the sized one";
}

// Neither X's input nor D-Bus carries a NUL, so only here can one reach an entry.
TEST_F(WindowTest, AnEntryWithANulIsReportedWholeWithTheNulShownAsItsSymbol)
{
    form->Edit1->setText(QStringLiteral("1") + QChar(u'\0') + QStringLiteral("2"));
    QString shown;
    answerNextDialog(Qt::Key_Return, [&](ErrorReport& box) { shown = box.textArea()->toPlainText(); });
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("\"1\u24002\" is an invalid integer.\n\n"
                                    "Press OK to ignore and risk data corruption.\n"
                                    "Press Cancel to kill the program."));
    EXPECT_FALSE(form->Timer3().running());
}

TEST_F(WindowTest, EachEntryIsLabelledByTheLabelAboveIt)
{
    for (const auto& [edit, label] : {std::pair<QWidget*, QWidget*>{form->Edit1, form->Label1},
                                      std::pair<QWidget*, QWidget*>{form->Edit2, form->Label2}}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
        ASSERT_NE(accessible, nullptr);
        const auto relations = accessible->relations(QAccessible::Label);
        ASSERT_EQ(relations.size(), 1) << edit->objectName().toStdString();
        EXPECT_EQ(relations.front().first->object(), label);
    }
}

// Both labels show the same text, so each label and its entry are named after the button that reads it.
TEST_F(WindowTest, EachLabelAndItsEntryAreNamedAfterTheButtonThatReadsTheEntry)
{
    const auto nameOf = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    };
    using Case = std::tuple<QWidget*, QWidget*, QString>;
    for (const auto& [edit, label, name] :
         {Case{form->Edit1, form->Label1, QStringLiteral("Zvoľ veľkosť kruhu, ale maximálne 210. (Snake)")},
          Case{form->Edit2, form->Label2, QStringLiteral("Zvoľ veľkosť kruhu, ale maximálne 210. (Veľkosť)")}}) {
        EXPECT_EQ(nameOf(edit), name);
        EXPECT_EQ(nameOf(label), name);
    }
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Zvoľ veľkosť kruhu,\nale maximálne 210.")) << "shown as stored";
}

// Counts the times a widget is shown, each of which a screen reader hears as a new notification.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

struct AnnouncementCase {
    TButton* TForm1::*button;
    const char* words;
};

class AnnouncementTest : public WindowTest, public ::testing::WithParamInterface<AnnouncementCase> {};

// The drawing area never has the focus, so what it shows after a command is announced as a notification.
TEST_P(AnnouncementTest, ACommandAnnouncesWhatTheDrawingAreaNowShowsEachTime)
{
    auto* announcer = form->findChild<Announcer*>();
    ASSERT_NE(announcer, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(announcer);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Notification);
    EXPECT_FALSE(announcer->isVisible()) << "nothing announced before a command";
    ShowCounter counter(announcer);
    TButton* button = (*form).*GetParam().button;
    button->setFocus();
    for (int press = 1; press <= 2; ++press) {
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(counter.shown, press) << "the same command again is announced again";
        EXPECT_TRUE(announcer->isVisible());
        EXPECT_EQ(announcer->message(), QString::fromUtf8(GetParam().words));
    }
    // It takes no room and takes neither the focus nor the mouse.
    EXPECT_TRUE(announcer->geometry().isEmpty());
    EXPECT_EQ(announcer->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(focus(), button);
}

INSTANTIATE_TEST_SUITE_P(Commands, AnnouncementTest, ::testing::Values(
    AnnouncementCase{&TForm1::Button1, "Nič sa nekreslí."},
    AnnouncementCase{&TForm1::Button2, "Kreslí sa základný obrázok."},
    AnnouncementCase{&TForm1::Button3, "Kreslí sa lopta, ktorá sa odráža od okrajov."},
    AnnouncementCase{&TForm1::Button4, "Kreslí sa obrázok so zvolenou veľkosťou kruhu."}));

// A command that fails is reported, changes nothing, and so announces nothing.
TEST_F(WindowTest, AFailedCommandAnnouncesNothing)
{
    auto* announcer = form->findChild<Announcer*>();
    ASSERT_NE(announcer, nullptr);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ShowCounter counter(announcer);
    for (TEdit* edit : {form->Edit1, form->Edit2})
        edit->setText(QStringLiteral("abc"));
    for (TButton* button : {form->Button3, form->Button4}) {
        answerNextDialog(Qt::Key_Return);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(counter.shown, 0);
    EXPECT_EQ(announcer->message(), QStringLiteral("Kreslí sa lopta, ktorá sa odráža od okrajov."));
    // Once the entry holds a number again, the command is announced.
    form->Edit2->setText(QStringLiteral("150"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(counter.shown, 1);
    EXPECT_EQ(announcer->message(), QStringLiteral("Kreslí sa obrázok so zvolenou veľkosťou kruhu."));
}

TEST_F(WindowTest, TheDrawingAreaIsANamedImageThatSaysWhichDrawingRuns)
{
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(form->Image1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->role(), QAccessible::Graphic);
    EXPECT_EQ(image->text(QAccessible::Name), QStringLiteral("Kresliaca plocha"));
    const auto description = [&] { return image->text(QAccessible::Description); };
    const QString idle = description();
    EXPECT_FALSE(idle.isEmpty());
    std::set<QString> seen{idle};
    for (TButton* button : {form->Button2, form->Button4, form->Button3}) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(seen.insert(description()).second) << "each drawing has a description of its own";
    }
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(description(), idle);
}

TEST_F(WindowTest, TheBallKeepsMovingBehindTheDialog)
{
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    form->Edit1->setText(QStringLiteral("abc"));
    bool movedBehind = false;
    answerNextDialog(Qt::Key_Return, [&](ErrorReport&) {
        const std::vector<std::uint32_t> whenShown = surfacePixels();
        movedBehind = QTest::qWaitFor([&] { return surfacePixels() != whenShown; }, 5000);
    });
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_TRUE(movedBehind);
    EXPECT_TRUE(form->Timer3().running());
    const std::vector<std::uint32_t> afterOk = surfacePixels();
    EXPECT_TRUE(QTest::qWaitFor([&] { return surfacePixels() != afterOk; }, 5000)) << "and after OK";
    // A 100-pixel ball has a yellow inside 98 pixels across, wherever it is whole on the surface.
    QRect inside;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        inside = yellowBounds();
        return inside.left() > 0 && inside.top() > 0 && inside.right() < 669 && inside.bottom() < 631;
    }, 5000));
    EXPECT_EQ(inside.size(), QSize(98, 98)) << "the size from before the failed command";
}

TEST_F(WindowTest, TheErrorDialogBelongsToTheWindowThatWasActive)
{
    form->Edit1->setText(QStringLiteral("abc"));
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    answerNextDialog(Qt::Key_Return, [&](ErrorReport& box) {
        parent = box.parentWidget();
        transientParent = box.windowHandle()->transientParent();
    });
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(parent, form.get());
    EXPECT_EQ(transientParent, form->windowHandle());
}

// The desktop's font in DejaVu Sans at a pixel size; the window is built under it.
class CaptionFontTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        saved = QApplication::font();
        QFont desktop(QStringLiteral("DejaVu Sans"));
        desktop.setPixelSize(GetParam());
        QApplication::setFont(desktop);
        form = std::make_unique<TForm1>(*Application);
        Form1 = form.get();
        buildWindow(*form);
    }

    void TearDown() override
    {
        form.reset();
        Form1 = nullptr;
        QApplication::setFont(saved);
    }

    QFont saved;
    std::unique_ptr<TForm1> form;
};

TEST_P(CaptionFontTest, EveryCaptionFitsInTheDesktopsFamilyAtNoLargerASize)
{
    const QFont font = form->font();
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_LE(font.pixelSize(), GetParam());
    EXPECT_GE(font.pixelSize(), 8) << "no smaller than need be: 8 pixels fit every caption";
    // Each caption's ink, with room for the button's frame and a margin at either side.
    for (TButton* button : {form->Button1, form->Button2, form->Button3, form->Button4}) {
        const QFontMetrics metrics(button->font());
        EXPECT_LE(metrics.boundingRect(button->text()).width() + 2 * 4, button->width())
            << button->text().toStdString() << " at " << button->font().pixelSize() << " px";
        EXPECT_LE(metrics.height(), button->height());
    }
    for (TLabel* label : {form->Label1, form->Label2})
        EXPECT_EQ(label->size(), label->sizeHint()) << "the label is sized to its text in the window's font";
}

TEST_P(CaptionFontTest, AFontWhoseCaptionsFitStaysTheDesktops)
{
    // 13 pixels (10 points) fit every caption in DejaVu Sans; a smaller font is not made larger.
    if (GetParam() <= 13)
        EXPECT_EQ(form->font().pixelSize(), GetParam());
    else
        EXPECT_LT(form->font().pixelSize(), GetParam()) << "Základný obrázok does not fit at this size";
}

INSTANTIATE_TEST_SUITE_P(DesktopSizes, CaptionFontTest, ::testing::Values(9, 12, 13, 15, 16, 20, 40));

TEST(WindowOwnerTest, ErrorsGoToTheOwnerAndTicksEndWhenTheClosedWindowTerminatesIt)
{
    RecordingOwner owner;
    TForm1 form(owner);
    buildWindow(form);
    const auto surface = [&] {
        const std::uint32_t* pixels = form.Image1->Canvas().pixels();
        return std::vector<std::uint32_t>(pixels, pixels + std::size_t{670} * 632);
    };

    form.Edit1->setText(QStringLiteral("abc"));
    form.Button3->click();
    EXPECT_THAT(owner.reported, ::testing::ElementsAre("\"abc\" is an invalid integer"));
    EXPECT_FALSE(form.Timer3().running());

    form.Edit1->setText(QStringLiteral("100"));
    form.Button3->click();
    const std::vector<std::uint32_t> white = surface();
    EXPECT_TRUE(QTest::qWaitFor([&] { return surface() != white; }, 5000)) << "the ball's ticks run";

    form.close();
    EXPECT_TRUE(owner.terminated) << "closing the window terminates its owner";
    EXPECT_TRUE(form.Timer3().running()) << "the timer itself is not touched";
    const std::vector<std::uint32_t> closed = surface();
    QTest::qWait(200);
    EXPECT_EQ(surface(), closed) << "no tick counts once the owner terminates";
    EXPECT_EQ(owner.reported.size(), 1u);
}

} // namespace
