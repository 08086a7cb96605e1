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

TEST(DrawingDescriptionTest, SaysWhichDrawingRunsInSlovak)
{
    EXPECT_EQ(drawingDescription(Drawing::None), "Nič sa nekreslí.");
    EXPECT_EQ(drawingDescription(Drawing::BasicPicture), "Kreslí sa základný obrázok.");
    EXPECT_EQ(drawingDescription(Drawing::SizedPicture), "Kreslí sa obrázok so zvolenou veľkosťou kruhu.");
    EXPECT_EQ(drawingDescription(Drawing::Ball), "Kreslí sa lopta, ktorá sa odráža od okrajov.");
    EXPECT_EQ(drawingAreaName(), "Kresliaca plocha");
}

} // namespace
