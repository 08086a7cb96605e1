// The stored layout's reader on arbitrary bytes: it either gives values that every shell can build
// the window from, or refuses them with a read error that says so; nothing else may come out of it.

#include "modes/errors.h"
#include "shell/common/form1names.h"
#include "shell/common/formlayout.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// What a shell relies on once the layout is read: each reference finds its component, and the
// focus order holds only controls, in TabOrder.
void checkAccepted(const FormLayout& layout)
{
    for (const ComponentReference& reference : form1References) {
        const ComponentLayout& component = layout.component(reference.name, reference.kind);
        if (component.name != reference.name || component.kind != reference.kind)
            fail("a reference found another component");
    }
    const auto order = layout.tabOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!order[i]->isControl() || !order[i]->TabOrder)
            fail("the focus order holds a component without a TabOrder");
        if (i > 0 && *order[i - 1]->TabOrder > *order[i]->TabOrder)
            fail("the focus order is not sorted");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        checkAccepted(FormLayout::read(text));
    } catch (const EReadError& error) {
        if (std::string_view(error.what()).substr(0, 21) != "Error reading Form1: ")
            fail("a read error without its prefix");
    }
    // Any other exception escapes and is reported by libFuzzer as a finding.
    return 0;
}
