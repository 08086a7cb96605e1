#include "modes/errors.h"
#include "shell/common/formlayout.h"
#include "tests/shell/common/storedlayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct ControlCase {
    const char* name;
    ComponentClass kind;
    std::int32_t left, top, width, height;
    const char* caption;
    const char* text;
    std::optional<std::int32_t> tabOrder;
    const char* onClick;
};

// The window's controls as the program's window is drawn up: places, sizes, captions, texts, focus
// order and handlers.
const ControlCase controls[] = {
    {"Image1", ComponentClass::TImage, 26, 16, 670, 632, "", "", {}, ""},
    {"Button1", ComponentClass::TButton, 720, 32, 135, 50, "Zmaž", "", 0, "Button1Click"},
    {"Button2", ComponentClass::TButton, 720, 96, 132, 48, "Základný obrázok", "", 1, "Button2Click"},
    {"Edit1", ComponentClass::TEdit, 736, 336, 123, 28, "", "100", 2, ""},
    {"Label1", ComponentClass::TLabel, 736, 288, 128, 40, "Zvoľ veľkosť kruhu,\nale maximálne 210.", "", {}, ""},
    {"Button3", ComponentClass::TButton, 739, 368, 111, 33, "Snake", "", 3, "Button3Click"},
    {"Label2", ComponentClass::TLabel, 733, 157, 128, 40, "Zvoľ veľkosť kruhu,\nale maximálne 210.", "", {}, ""},
    {"Edit2", ComponentClass::TEdit, 733, 207, 123, 28, "", "100", 4, ""},
    {"Button4", ComponentClass::TButton, 729, 239, 130, 43, "Veľkosť", "", 5, "Button4Click"},
};

TEST(FormLayoutTest, ReadsTheWindowsOwnProperties)
{
    const FormLayout layout = FormLayout::read(storedLayout());
    EXPECT_EQ(layout.Caption, "Form1");
    EXPECT_EQ(layout.Left, 925);
    EXPECT_EQ(layout.Top, 125);
    EXPECT_EQ(layout.ClientWidth, 922);
    EXPECT_EQ(layout.ClientHeight, 695);
    EXPECT_EQ(layout.OnCreate, "FormCreate");
}

TEST(FormLayoutTest, ReadsEveryControlInTheLayoutsOrder)
{
    const FormLayout layout = FormLayout::read(storedLayout());
    ASSERT_EQ(layout.components.size(), std::size(controls) + 3);
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const ControlCase& expected = controls[i];
        const ComponentLayout& component = layout.components[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(component.name, expected.name);
        EXPECT_EQ(component.kind, expected.kind);
        EXPECT_TRUE(component.isControl());
        EXPECT_EQ(component.Left, expected.left);
        EXPECT_EQ(component.Top, expected.top);
        EXPECT_EQ(component.Width, expected.width);
        EXPECT_EQ(component.Height, expected.height);
        EXPECT_EQ(component.Caption, expected.caption);
        EXPECT_EQ(component.Text, expected.text);
        EXPECT_EQ(component.TabOrder, expected.tabOrder);
        EXPECT_EQ(component.OnClick, expected.onClick);
    }
}

TEST(FormLayoutTest, ReadsTheTimersOffWithTheirIntervalsAndHandlers)
{
    const FormLayout layout = FormLayout::read(storedLayout());
    struct TimerCase {
        const char* name;
        std::uint32_t interval;
        const char* onTimer;
    };
    for (const auto& [name, interval, onTimer] : {TimerCase{"Timer1", 1000, "Timer1Timer"},
                                                 TimerCase{"Timer2", 1000, "Timer2Timer"},
                                                 TimerCase{"Timer3", 10, "Timer3Timer"}}) {
        SCOPED_TRACE(name);
        const ComponentLayout& timer = layout.component(name, ComponentClass::TTimer);
        EXPECT_FALSE(timer.isControl());
        EXPECT_FALSE(timer.Enabled);
        EXPECT_EQ(timer.Interval, interval);
        EXPECT_EQ(timer.OnTimer, onTimer);
        EXPECT_FALSE(timer.TabOrder);
    }
}

TEST(FormLayoutTest, FocusOrderFollowsTabOrderNotTheScreen)
{
    const FormLayout layout = FormLayout::read(storedLayout());
    std::vector<std::string> names;
    for (const ComponentLayout* component : layout.tabOrder())
        names.push_back(component->name);
    EXPECT_THAT(names, ::testing::ElementsAre("Button1", "Button2", "Edit1", "Button3", "Edit2", "Button4"));
}

TEST(FormLayoutTest, EqualTabOrdersKeepTheLayoutsOrder)
{
    const FormLayout layout = FormLayout::read(
        storedLayoutWith("\"Caption\": \"Zmaž\", \"TabOrder\": 0", "\"Caption\": \"Zmaž\", \"TabOrder\": 4"));
    std::vector<std::string> names;
    for (const ComponentLayout* component : layout.tabOrder())
        names.push_back(component->name);
    EXPECT_THAT(names, ::testing::ElementsAre("Button2", "Edit1", "Button3", "Button1", "Edit2", "Button4"));
}

TEST(FormLayoutTest, DefaultsStandWhereTheLayoutLeavesAValueOut)
{
    const FormLayout layout = FormLayout::read(storedLayoutWith("\"Enabled\": false, \"Interval\": 10, ", ""));
    const ComponentLayout& timer = layout.component("Timer3", ComponentClass::TTimer);
    EXPECT_TRUE(timer.Enabled);
    EXPECT_EQ(timer.Interval, 1000u);
}

// The window refers to twelve components by name; a layout that lacks any one of them is refused. (The
// eight handlers need no table here: the stored layout names each of them and is read above, and a name
// that is none of them is refused below.)
class ReferenceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ReferenceTest, ALayoutWithoutItIsRefused)
{
    const std::string name = GetParam();
    const std::string layout = storedLayoutWith("\"name\": \"" + name + "\"", "\"name\": \"" + name + "x\"");
    EXPECT_THAT([&] { FormLayout::read(layout); }, ::testing::ThrowsMessage<EReadError>(
                    ::testing::StrEq("Error reading Form1: the layout has no " + name)));
}

INSTANTIATE_TEST_SUITE_P(Form1, ReferenceTest, ::testing::Values(
    "Button1", "Button2", "Button3", "Button4", "Edit1", "Edit2", "Image1", "Label1", "Label2", "Timer1", "Timer2",
    "Timer3"), [](const auto& info) { return std::string(info.param); });

// Every byte of a text reaches the values as it is stored: multi-byte letters, a NUL, a long text.
TEST(FormLayoutTest, TextsKeepEveryByte)
{
    const std::string longText(100000, 'x');
    const FormLayout layout = FormLayout::read(
        storedLayoutWith("\"Text\": \"100\", \"TabOrder\": 2", "\"Text\": \"a\\u0000ž\\ud83d\\ude00" + longText
                                                                    + "\", \"TabOrder\": 2"));
    EXPECT_EQ(layout.component("Edit1", ComponentClass::TEdit).Text,
              std::string("a\0ž\xF0\x9F\x98\x80", 8) + longText);
}

// Layouts that the window must refuse, and what the refusal says.
struct BadLayoutCase {
    const char* name;
    const char* from;
    const char* to;
    const char* message;
};

class BadLayoutTest : public ::testing::TestWithParam<BadLayoutCase> {};

TEST_P(BadLayoutTest, IsAReadError)
{
    const BadLayoutCase& c = GetParam();
    const std::string layout = storedLayoutWith(c.from, c.to);
    EXPECT_THAT([&] { FormLayout::read(layout); }, ::testing::ThrowsMessage<EReadError>(::testing::StrEq(c.message)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BadLayoutTest, ::testing::Values(
    BadLayoutCase{"UnknownHandler", "\"Button2Click\"", "\"Button9Click\"",
                  "Error reading Form1: TForm1 has no handler Button9Click"},
    BadLayoutCase{"UnknownCreateHandler", "\"FormCreate\"", "\"FormShow\"",
                  "Error reading Form1: TForm1 has no handler FormShow"},
    BadLayoutCase{"UnknownTimerHandler", "\"Timer2Timer\"", "\"timer2timer\"",
                  "Error reading Form1: TForm1 has no handler timer2timer"},
    BadLayoutCase{"UnknownClass", "\"TEdit\", \"name\": \"Edit2\"", "\"TMemo\", \"name\": \"Edit2\"",
                  "Error reading Form1: unknown class TMemo of Edit2"},
    BadLayoutCase{"MissingClass", "\"class\": \"TLabel\", \"name\": \"Label2\"", "\"name\": \"Label2\"",
                  "Error reading Form1: unknown class  of Label2"},
    BadLayoutCase{"UnknownProperty", "\"Text\": \"100\", \"TabOrder\": 4", "\"Txt\": \"100\", \"TabOrder\": 4",
                  "Error reading Form1: unknown property Txt of Edit2"},
    BadLayoutCase{"PropertyOfAnotherClass", "\"Text\": \"100\", \"TabOrder\": 4",
                  "\"Caption\": \"100\", \"TabOrder\": 4", "Error reading Form1: unknown property Caption of Edit2"},
    BadLayoutCase{"TimerWithASize", "\"Interval\": 10,", "\"Interval\": 10, \"Width\": 5,",
                  "Error reading Form1: unknown property Width of Timer3"},
    BadLayoutCase{"UnknownFormProperty", "\"Caption\": \"Form1\"", "\"Color\": \"clRed\"",
                  "Error reading Form1: unknown property Color of Form1"},
    BadLayoutCase{"MissingComponent", "\"name\": \"Timer3\"", "\"name\": \"Timer4\"",
                  "Error reading Form1: the layout has no Timer3"},
    BadLayoutCase{"ReferenceOfAnotherClass", "\"class\": \"TLabel\", \"name\": \"Label1\"",
                  "\"class\": \"TButton\", \"name\": \"Label1\"", "Error reading Form1: the layout has no Label1"},
    BadLayoutCase{"NotTheWindowsLayout", "\"class\": \"TForm1\"", "\"class\": \"TForm2\"",
                  "Error reading Form1: the layout is not that of TForm1"},
    BadLayoutCase{"TextWhereANumberBelongs", "\"Width\": 670", "\"Width\": \"670\"",
                  "Error reading Form1: property Width of Image1 is not a whole number in range"},
    BadLayoutCase{"FractionalPlace", "\"Left\": 26", "\"Left\": 26.5",
                  "Error reading Form1: property Left of Image1 is not a whole number in range"},
    BadLayoutCase{"PlaceBeyond32Bits", "\"Left\": 26", "\"Left\": 2147483648",
                  "Error reading Form1: property Left of Image1 is not a whole number in range"},
    BadLayoutCase{"NegativeInterval", "\"Interval\": 10", "\"Interval\": -10",
                  "Error reading Form1: property Interval of Timer3 is not a whole number in range"},
    BadLayoutCase{"NumberWhereATextBelongs", "\"Text\": \"100\", \"TabOrder\": 2", "\"Text\": 100, \"TabOrder\": 2",
                  "Error reading Form1: property Text of Edit1 is not a text"},
    BadLayoutCase{"SwitchThatIsNotABoolean", "\"Enabled\": false, \"Interval\": 10",
                  "\"Enabled\": 0, \"Interval\": 10",
                  "Error reading Form1: property Enabled of Timer3 is neither true nor false"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormLayoutTest, MalformedTextIsAReadErrorThatSaysWhere)
{
    for (const std::string& text : {storedLayout().substr(0, 200), std::string("{\"class\": \"TForm1\",,}"),
                                   std::string(""), std::string("\xff\xfe")}) {
        SCOPED_TRACE(text);
        EXPECT_THAT([&] { FormLayout::read(text); },
                    ::testing::ThrowsMessage<EReadError>(::testing::StartsWith("Error reading Form1: parse error")));
    }
}

// A number too large for the library to hold is no syntax error, and still the layout is refused.
TEST(FormLayoutTest, ANumberBeyondWhatCanBeHeldIsAReadError)
{
    for (const char* number : {"1e400", "-2147483668e23668"}) {
        SCOPED_TRACE(number);
        const std::string text = storedLayoutWith("\"Left\": 26", std::string("\"Left\": ") + number);
        EXPECT_THAT([&] { FormLayout::read(text); }, ::testing::ThrowsMessage<EReadError>(::testing::StartsWith(
                                                         "Error reading Form1: number overflow")));
    }
}

TEST(FormLayoutTest, ALayoutThatIsNotAnObjectIsNotTheWindows)
{
    for (const char* text : {"[]", "\"TForm1\"", "null", "{}"}) {
        SCOPED_TRACE(text);
        EXPECT_THAT([&] { FormLayout::read(text); }, ::testing::ThrowsMessage<EReadError>(::testing::StrEq(
                                                         "Error reading Form1: the layout is not that of TForm1")));
    }
}

TEST(FormLayoutTest, ComponentsAndPropertiesMustHaveTheirShapes)
{
    struct ShapeCase {
        const char* text;
        const char* message;
    };
    // A plain loop variable, not a structured binding, which the lambda below could not capture with
    // clang 14 (emscripten's compiler).
    for (const ShapeCase& row : {
             ShapeCase{R"({"class": "TForm1", "components": {}})", "the components of Form1 are not a list"},
             ShapeCase{R"({"class": "TForm1", "components": [1]})", "a component is not an object"},
             ShapeCase{R"({"class": "TForm1", "properties": []})", "the properties of Form1 are not an object"},
         }) {
        SCOPED_TRACE(row.text);
        const std::string expected = std::string("Error reading Form1: ") + row.message;
        EXPECT_THAT([&] { FormLayout::read(row.text); }, ::testing::ThrowsMessage<EReadError>(::testing::StrEq(expected)));
    }
}

TEST(FormLayoutTest, AnEmptyWindowLayoutLacksItsFirstReference)
{
    const auto message = ::testing::StrEq("Error reading Form1: the layout has no Button1");
    EXPECT_THAT([] { FormLayout::read(R"({"class": "TForm1"})"); }, ::testing::ThrowsMessage<EReadError>(message));
}

TEST(FormLayoutTest, MissingResourceMessageNamesTheClass)
{
    EXPECT_EQ(resourceNotFoundMessage("TForm1"),
              "Form resource TForm1 not found. For resourceless forms CreateNew constructor must be used."
              " See the global variable RequireDerivedFormResource.");
}

} // namespace
