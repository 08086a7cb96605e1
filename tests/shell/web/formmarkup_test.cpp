#include "shell/common/formlayout.h"
#include "shell/web/formmarkup.h"
#include "tests/shell/common/storedlayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// How often `part` occurs in `text`.
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

} // namespace

// The page's order is the focus order: the image and the labels first, then the controls by TabOrder;
// the entries named after their label and button.
TEST(FormMarkup, ControlsInTheFocusOrderWithTheirValuesAndNames)
{
    const std::string markup = formmarkup::markup(FormLayout::read(storedLayout()));
    const char* order[] = {"id=\"Image1\"", "id=\"Label1\"", "id=\"Label2\"", "id=\"Button1\"", "id=\"Button2\"",
                           "id=\"Edit1\"", "id=\"Button3\"", "id=\"Edit2\"", "id=\"Button4\"", "id=\"announcement\""};
    std::size_t last = 0;
    for (const char* id : order) {
        const std::size_t at = markup.find(id);
        ASSERT_NE(at, std::string::npos) << id;
        EXPECT_GT(at, last) << id;
        last = at;
    }
    EXPECT_NE(markup.find("<main class=\"form\" id=\"form\" aria-busy=\"true\">\n<h1 class=\"heading\">Form1</h1>\n"),
              std::string::npos);
    EXPECT_NE(markup.find("<button class=\"control button\" id=\"Button1\" type=\"button\">Zmaž</button>\n"),
              std::string::npos);
    EXPECT_NE(markup.find("<input class=\"control edit\" id=\"Edit2\" type=\"text\" value=\"100\" autocomplete=\"off\" "
                          "spellcheck=\"false\" aria-label=\"Zvoľ veľkosť kruhu, ale maximálne 210. (Veľkosť)\">\n"),
              std::string::npos);
    EXPECT_NE(markup.find("<label class=\"control label\" id=\"Label1\" for=\"Edit1\">Zvoľ veľkosť kruhu,\n"
                          "ale maximálne 210.</label>\n"),
              std::string::npos);
    EXPECT_NE(markup.find("<canvas class=\"control image\" id=\"Image1\" width=\"670\" height=\"632\" role=\"img\" "
                          "aria-label=\"Kresliaca plocha\" aria-description=\"Nič sa nekreslí.\"></canvas>\n"),
              std::string::npos);
}

// A caption is text, never markup, in an element and in an attribute alike; a label's CR LF is a line break.
TEST(FormMarkup, CaptionsAreText)
{
    const FormLayout layout = FormLayout::read(
        storedLayoutWith("\"Caption\": \"Snake\"", "\"Caption\": \"<b>S</b> & \\\"x\\\" 'y'\""));
    const std::string markup = formmarkup::markup(layout);
    EXPECT_NE(markup.find(">&lt;b&gt;S&lt;/b&gt; &amp; &quot;x&quot; &#39;y&#39;</button>"), std::string::npos);
    EXPECT_NE(markup.find("aria-label=\"Zvoľ veľkosť kruhu, ale maximálne 210. (&lt;b&gt;S&lt;/b&gt; &amp; "
                          "&quot;x&quot; &#39;y&#39;)\""),
              std::string::npos);
    EXPECT_EQ(markup.find("<b>"), std::string::npos);
    const std::string lines = formmarkup::markup(FormLayout::read(
        storedLayoutWith("kruhu,\\nale", "kruhu,\\r\\nale")));
    EXPECT_NE(lines.find(">Zvoľ veľkosť kruhu,\nale maximálne 210.</label>"), std::string::npos);
    EXPECT_EQ(formmarkup::title(FormLayout::read(storedLayoutWith("\"Caption\": \"Form1\"", "\"Caption\": \"a<b\""))),
              "a<b");
}

// Each control at its place and of its size, a label at its place only, and the form of its client size.
TEST(FormMarkup, StyleSheetPlacesTheControls)
{
    const std::string rules = formmarkup::styleSheet(FormLayout::read(storedLayout()));
    EXPECT_NE(rules.find("[id=\"form\"] { width: 922px; height: 695px; }\n"), std::string::npos);
    EXPECT_NE(rules.find("[id=\"Button3\"] { left: 739px; top: 368px; width: 111px; height: 33px; }\n"), std::string::npos);
    EXPECT_NE(rules.find("[id=\"Label2\"] { left: 733px; top: 157px; }\n"), std::string::npos);
    EXPECT_EQ(count(rules, "[id="), 10u);
    EXPECT_EQ(rules.find("Timer"), std::string::npos);
}
