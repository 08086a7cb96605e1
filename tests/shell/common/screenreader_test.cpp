#include "fakecomponents.h"

#include "shell/common/formbuilder.h"
#include "shell/common/screenreader.h"

#include <gtest/gtest.h>

namespace {

struct EntryNameCase {
    const char* label;
    const char* button;
    const char* name;
};

class EntryNameTest : public ::testing::TestWithParam<EntryNameCase> {};

TEST_P(EntryNameTest, JoinsTheLabelsLinesAndNamesTheButton)
{
    EXPECT_EQ(entryName(GetParam().label, GetParam().button), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Labels, EntryNameTest, ::testing::Values(
    EntryNameCase{"Zvoľ veľkosť kruhu,\nale maximálne 210.", "Snake", "Zvoľ veľkosť kruhu, ale maximálne 210. (Snake)"},
    EntryNameCase{"Zvoľ veľkosť kruhu,\r\nale maximálne 210.", "Veľkosť",
                  "Zvoľ veľkosť kruhu, ale maximálne 210. (Veľkosť)"},
    EntryNameCase{"  a \t\n b  ", "B", "a b (B)"},
    EntryNameCase{"", "B", " (B)"}));

// Which timer runs decides the words: each command's drawing, and none after "Zmaž".
TEST(DrawingDescriptionTest, SaysInSlovakWhichDrawingTheCommandsSetRunning)
{
    RecordingOwner owner;
    FakeForm form(owner);
    FakeReader reader(form);
    buildForm(form, FormLayout::read(storedLayout()), reader);
    form.Loaded();
    const auto described = [&] { return std::string(drawingDescription(runningDrawing(form))); };
    EXPECT_EQ(described(), "Nič sa nekreslí.");
    ASSERT_TRUE(form.Button2->click());
    EXPECT_EQ(described(), "Kreslí sa základný obrázok.");
    ASSERT_TRUE(form.Button4->click());
    EXPECT_EQ(described(), "Kreslí sa obrázok so zvolenou veľkosťou kruhu.");
    ASSERT_TRUE(form.Button3->click());
    EXPECT_EQ(described(), "Kreslí sa lopta, ktorá sa odráža od okrajov.");
    ASSERT_TRUE(form.Button1->click());
    EXPECT_EQ(described(), "Nič sa nekreslí.");
}

} // namespace
