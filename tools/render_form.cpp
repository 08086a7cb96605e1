// Renders the window's part of the page at build time from its stored layout, read and checked by the
// shared reader: the form's markup, its style sheet of places, and the page's title
// (shell/web/formmarkup.h). Without a layout, for the program built without one, the page's title is
// the window's default and there is no form.
//
// Usage: render_form <folder> [<layout.json>]   writes <folder>/title.txt, markup.html and style.css.

#include "shell/common/formlayout.h"
#include "shell/web/formmarkup.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void write(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file.flush()) {
        std::fprintf(stderr, "render_form: cannot write %s\n", path.c_str());
        std::exit(EXIT_FAILURE);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: render_form <folder> [<layout.json>]\n");
        return EXIT_FAILURE;
    }
    const std::string folder = argv[1];
    FormLayout layout;
    std::string markup;
    std::string styleSheet;
    if (argc == 3) {
        std::ifstream file(argv[2], std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!file) {
            std::fprintf(stderr, "render_form: cannot read %s\n", argv[2]);
            return EXIT_FAILURE;
        }
        try {
            layout = FormLayout::read(text);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "render_form: %s: %s\n", argv[2], error.what());
            return EXIT_FAILURE;
        }
        markup = formmarkup::markup(layout);
        styleSheet = formmarkup::styleSheet(layout);
    }
    write(folder + "/title.txt", formmarkup::escaped(formmarkup::title(layout)));
    write(folder + "/markup.html", markup);
    write(folder + "/style.css", styleSheet);
    return EXIT_SUCCESS;
}
