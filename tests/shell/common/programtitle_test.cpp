#include "shell/common/programtitle.h"

#include <gtest/gtest.h>

namespace {

struct TitleCase {
    const char* path;
    const char* title;
};

class ProgramTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ProgramTitleTest, IsTheFileNameWithoutDirectoryAndLastExtension)
{
    EXPECT_EQ(TitleFromProgramPath(GetParam().path), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Paths, ProgramTitleTest, ::testing::Values(
    TitleCase{"build/kruhy", "kruhy"},
    TitleCase{"/usr/local/bin/kruhy", "kruhy"},
    TitleCase{"kruhy", "kruhy"},
    TitleCase{"", ""},
    TitleCase{"C:\\Program Files\\kruhy\\kruhy.exe", "kruhy"},
    TitleCase{"C:\\Program Files (x86)\\kruhy.exe", "kruhy"},
    TitleCase{"D:kruhy.exe", "kruhy"},
    TitleCase{"Z:/build-windows/kruhy-without-layout.exe", "kruhy-without-layout"},
    TitleCase{"/opt/kruhy.v2.bin", "kruhy.v2"},
    TitleCase{"/opt/dir.d/kruhy", "kruhy"},
    TitleCase{"C:\\Users\\Žofia\\kruhy.exe", "kruhy"},
    TitleCase{"/home/ľubo/kruhy čierny.exe", "kruhy čierny"}));

} // namespace
