#include "fakecomponents.h"

#include "shell/common/formbuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// A window built by the shared builder from a layout, over the fake toolkit.
class FormBuilderTest : public ::testing::Test {
protected:
    void build(const std::string& layout = storedLayout())
    {
        reader = std::make_unique<FakeReader>(form);
        buildForm(form, FormLayout::read(layout), *reader);
    }

    std::vector<std::string> names(const std::vector<FakeControl*>& controls) const
    {
        std::vector<std::string> result;
        for (const FakeControl* control : controls)
            result.push_back(control ? control->name : "(none)");
        return result;
    }

    RecordingOwner owner;
    FakeForm form{owner};
    std::unique_ptr<FakeReader> reader;
};

TEST_F(FormBuilderTest, MakesEveryComponentInTheLayoutsOrder)
{
    build();
    EXPECT_THAT(reader->made, ElementsAre("Image1", "Button1", "Button2", "Edit1", "Label1", "Button3", "Label2",
                                          "Edit2", "Button4", "Timer1", "Timer2", "Timer3"));
    EXPECT_EQ(form.caption, "Form1");
}

TEST_F(FormBuilderTest, EachReferenceIsTheComponentOfItsName)
{
    build();
    const std::vector<std::pair<const FakeComponent*, const char*>> references{
        {form.Button1, "Button1"}, {form.Button2, "Button2"}, {form.Button3, "Button3"},
        {form.Button4, "Button4"}, {form.Edit1, "Edit1"}, {form.Edit2, "Edit2"}, {form.Image1, "Image1"},
        {form.Label1, "Label1"}, {form.Label2, "Label2"}, {form.Timer1Component, "Timer1"},
        {form.Timer2Component, "Timer2"}, {form.Timer3Component, "Timer3"}};
    for (const auto& [component, name] : references) {
        ASSERT_NE(component, nullptr) << name;
        EXPECT_EQ(component->name, name);
    }
    EXPECT_EQ(form.Image1->Width(), 670);
    EXPECT_EQ(form.Edit2->Text(), "100");
}

// The window owns what the reader made and finds each component again by its class, in the layout's order.
TEST_F(FormBuilderTest, TheWindowFindsItsComponentsByClassInTheLayoutsOrder)
{
    build();
    const auto namesOf = [](const auto& components) {
        std::vector<std::string> result;
        for (const FakeComponent* component : components)
            result.push_back(component->name);
        return result;
    };
    EXPECT_THAT(namesOf(form.ofClass<FakeControl>()), ElementsAre("Image1", "Button1", "Button2", "Edit1", "Label1",
                                                                  "Button3", "Label2", "Edit2", "Button4"));
    EXPECT_THAT(namesOf(form.ofClass<FakeButton>()), ElementsAre("Button1", "Button2", "Button3", "Button4"));
    EXPECT_THAT(namesOf(form.ofClass<FakeTimer>()), ElementsAre("Timer1", "Timer2", "Timer3"));
    EXPECT_EQ(form.ofClass<FakeComponent>().size(), 12u);
    form.destroyComponents();
    EXPECT_TRUE(form.ofClass<FakeComponent>().empty());
}

// Two components of one name and class: the reference takes the first, as the layout lists them.
TEST_F(FormBuilderTest, AReferenceTakesTheFirstComponentOfItsNameAndClass)
{
    build(storedLayoutWith("{\"class\": \"TImage\"",
                           "{\"class\": \"TEdit\", \"name\": \"Edit1\", \"Text\": \"first\"},\n{\"class\": \"TImage\""));
    EXPECT_EQ(form.Edit1->Text(), "first");
    EXPECT_EQ(reader->made.front(), "Edit1");
}

TEST_F(FormBuilderTest, TheFocusFollowsTabOrderNotTheScreen)
{
    build();
    EXPECT_THAT(names(form.tabOrder), ElementsAre("Button1", "Button2", "Edit1", "Button3", "Edit2", "Button4"));
}

TEST_F(FormBuilderTest, NoTimerStartsWhileTheLayoutIsReadAndEachDecidesOnceWhenItIsLoaded)
{
    build(storedLayoutWith("\"Enabled\": false, \"Interval\": 10", "\"Enabled\": true, \"Interval\": 10"));
    for (FakeTimer* timer : {form.Timer1Component, form.Timer2Component, form.Timer3Component})
        EXPECT_EQ(timer->starts, 0) << timer->name;
    form.Loaded();
    EXPECT_EQ(form.Timer1Component->starts, 0);
    EXPECT_EQ(form.Timer2Component->starts, 0);
    EXPECT_EQ(form.Timer3Component->starts, 1);
    EXPECT_TRUE(form.Timer3().running());
    EXPECT_EQ(form.Timer3().Interval(), 10u);
    EXPECT_EQ(form.Timer1().Interval(), 1000u);
}

TEST_F(FormBuilderTest, OnCreateRunsOnceWhenTheWindowIsLoadedAndFillsTheSurfaceWhite)
{
    build();
    EXPECT_EQ(form.Image1->canvas, nullptr) << "nothing draws before the window is loaded";
    form.Loaded();
    ASSERT_NE(form.Image1->canvas, nullptr);
    const std::uint32_t* pixels = form.Image1->canvas->pixels();
    const std::vector<std::uint32_t> surface(pixels, pixels + std::size_t{670} * 632);
    EXPECT_EQ(std::count(surface.begin(), surface.end(), 0xffffffffu), 670 * 632);
}

// A click runs the button's handler named by the layout, and says whether it ran to its end; what
// escapes it goes to the owner, and the rest of the command is not done.
TEST_F(FormBuilderTest, AClickRunsItsHandlerAndReportsWhatEscapesIt)
{
    build();
    form.Loaded();
    form.Edit1->text = "abc";
    EXPECT_FALSE(form.Button3->click());
    EXPECT_THAT(owner.reported, ElementsAre("\"abc\" is an invalid integer"));
    EXPECT_FALSE(form.Timer3().Enabled());

    form.Edit1->text = "150";
    EXPECT_TRUE(form.Button3->click());
    EXPECT_TRUE(form.Timer3().running());
    EXPECT_TRUE(form.Button2->click());
    EXPECT_TRUE(form.Timer1().running());
    EXPECT_FALSE(form.Timer3().running());
    EXPECT_EQ(owner.reported.size(), 1u);
}

// Each entry goes with the label that stands above it and the button whose command reads it: a text
// in the entry that is no whole number is what that button's click reports.
TEST_F(FormBuilderTest, EachEntryGoesWithTheLabelAboveItAndTheButtonThatReadsIt)
{
    build();
    form.Loaded();
    std::vector<std::string> visited;
    form.forEachEntry([&](FakeLabel& label, FakeEdit& edit, FakeButton& button) {
        visited.push_back(label.name + " " + edit.name + " " + button.name);
        EXPECT_LE(label.layout.Top + label.layout.Height, edit.layout.Top) << label.name << " above " << edit.name;
        EXPECT_LT(label.layout.Left, edit.layout.Left + edit.layout.Width);
        EXPECT_LT(edit.layout.Left, label.layout.Left + label.layout.Width);
        edit.text = "not a number in " + edit.name;
        owner.reported.clear();
        button.click();
        EXPECT_THAT(owner.reported, ElementsAre("\"not a number in " + edit.name + "\" is an invalid integer"))
            << button.name << " reads " << edit.name;
    });
    EXPECT_THAT(visited, ElementsAre("Label1 Edit1 Button3", "Label2 Edit2 Button4"));
}

// The layout may bind a button to any of the window's handlers, not only its own.
TEST_F(FormBuilderTest, HandlersAreBoundByTheirNamesInTheLayout)
{
    build(storedLayoutWith("\"OnClick\": \"Button1Click\"", "\"OnClick\": \"Button2Click\""));
    form.Loaded();
    EXPECT_TRUE(form.Button1->click());
    EXPECT_TRUE(form.Timer1().running()) << "Zmaž now starts the basic picture";
}

TEST_F(FormBuilderTest, ATickRunsTheTimersHandlerUntilTheOwnerTerminates)
{
    build();
    form.Loaded();
    ASSERT_TRUE(form.Button3->click());
    for (int tick = 0; tick < 10; ++tick)
        form.Timer3().Tick();
    // From (390, 390) by +15 a tick, the ball turns once Z passes 632 - 100 - 10 = 522, at 525: after
    // ten ticks it stands at (540, 510), and its middle is yellow.
    const std::uint32_t* pixels = form.Image1->canvas->pixels();
    EXPECT_EQ(pixels[std::size_t(510 + 50) * 670 + 540 + 50] & 0xffffff, 0xffff00u);
    const std::vector<std::uint32_t> before(pixels, pixels + std::size_t{670} * 632);
    owner.terminated = true;
    form.Timer3().Tick();
    EXPECT_EQ(std::vector<std::uint32_t>(pixels, pixels + std::size_t{670} * 632), before)
        << "no tick counts once the owner terminates";
}

TEST_F(FormBuilderTest, AnUnknownReferenceFailsBeforeAnyHandlerRuns)
{
    EXPECT_THAT([&] { build(storedLayoutWith("\"name\": \"Button4\"", "\"name\": \"Button5\"")); },
                ::testing::ThrowsMessage<EReadError>(::testing::StrEq("Error reading Form1: the layout has no Button4")));
    EXPECT_TRUE(owner.reported.empty());
}

} // namespace
