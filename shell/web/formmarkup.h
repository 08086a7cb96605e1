#pragma once

#include <string>
#include <string_view>

struct FormLayout;

// The window's part of the page, rendered when the site is built from the same stored layout that the
// program reads, so that the browser shows the form in its first frame, before the program has run.
// The program then takes these elements as they are, each control by the layout's name of it: the
// markup is made here alone. Plain C++, built for the build machine (tools/form).
namespace formmarkup {

// The ids of the form's own elements, which the program looks up; the controls' ids are their names.
inline constexpr std::string_view formId = "form";
inline constexpr std::string_view announcementId = "announcement";

// The window's caption, the page's title.
std::string title(const FormLayout& layout);

// The form with its controls in the page's order, which is the focus order: those that take no focus
// first, then the others in the layout's tab order. Beside it, the
// polite live region through which screen readers hear what each command set drawing. The form is busy
// until the program runs.
std::string markup(const FormLayout& layout);

// The style sheet's rules that put the form and each control at the layout's place and size, in
// layout pixels; a label sizes itself to its text.
std::string styleSheet(const FormLayout& layout);

// Text and attribute values as text, never as markup.
std::string escaped(std::string_view text);

} // namespace formmarkup
