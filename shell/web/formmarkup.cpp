#include "shell/web/formmarkup.h"

#include "shell/common/form1names.h"
#include "shell/common/formlayout.h"
#include "shell/common/screenreader.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace formmarkup {

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

std::string element(std::string_view tag, const Attributes& attributes, std::string_view text, bool closed = true)
{
    std::string markup(1, '<');
    markup += tag;
    for (const auto& [name, value] : attributes) {
        markup += ' ';
        markup += name;
        markup += "=\"";
        markup += escaped(value);
        markup += '"';
    }
    markup += '>';
    markup += escaped(text);
    if (closed) {
        markup += "</";
        markup += tag;
        markup += '>';
    }
    markup += '\n';
    return markup;
}

// The caption's lines end with CR LF or LF; the page breaks lines at LF alone.
std::string pageLines(const std::string& caption)
{
    std::string lines;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '\r' && i + 1 < caption.size() && caption[i + 1] == '\n')
            continue;
        lines += caption[i];
    }
    return lines;
}

// Each entry is named after the label above it and the button that reads it, since both labels read
// the same, and the label labels it.
const EntryReference* entryOf(std::string_view name)
{
    const auto found = std::find_if(form1Entries.begin(), form1Entries.end(), [name](const EntryReference& entry) {
        return entry.edit == name || entry.label == name;
    });
    return found == form1Entries.end() ? nullptr : &*found;
}

// A control as the page shows it: its element, class and stored values. The drawing area is an image
// with a name, described by what it draws, and its canvas has the surface's size.
std::string control(const FormLayout& layout, const ComponentLayout& component)
{
    Attributes attributes{{"class", ""}, {"id", component.name}};
    const EntryReference* entry = entryOf(component.name);
    switch (component.kind) {
    case ComponentClass::TImage:
        attributes[0].second = "control image";
        attributes.insert(attributes.end(), {{"width", std::to_string(component.Width)},
                                             {"height", std::to_string(component.Height)}, {"role", "img"},
                                             {"aria-label", std::string(drawingAreaName())},
                                             {"aria-description", std::string(drawingDescription(Drawing::None))}});
        return element("canvas", attributes, "");
    case ComponentClass::TButton:
        attributes[0].second = "control button";
        attributes.emplace_back("type", "button");
        return element("button", attributes, component.Caption);
    case ComponentClass::TEdit:
        attributes[0].second = "control edit";
        attributes.insert(attributes.end(), {{"type", "text"}, {"value", component.Text}, {"autocomplete", "off"},
                                             {"spellcheck", "false"}});
        if (entry) {
            const ComponentLayout& label = layout.component(entry->label, ComponentClass::TLabel);
            const ComponentLayout& button = layout.component(entry->button, ComponentClass::TButton);
            attributes.emplace_back("aria-label", entryName(label.Caption, button.Caption));
        }
        return element("input", attributes, "", false);
    case ComponentClass::TLabel:
        attributes[0].second = "control label";
        if (entry)
            attributes.emplace_back("for", std::string(entry->edit));
        return element("label", attributes, pageLines(component.Caption));
    case ComponentClass::TTimer:
        break;
    }
    return {};
}

std::string pixels(std::int32_t value)
{
    return std::to_string(value) + "px";
}

// The rule's selector for the element of that id, as a quoted string of the style sheet, whatever the
// name holds.
std::string selector(std::string_view id)
{
    std::string quoted = "[id=\"";
    for (const char c : id) {
        if (c == '"' || c == '\\' || c == '\n')
            quoted += '\\' + std::string(c == '\n' ? "a " : std::string(1, c));
        else
            quoted += c;
    }
    return quoted + "\"]";
}

} // namespace

std::string escaped(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&#39;"; break;
        default: result += c;
        }
    }
    return result;
}

std::string title(const FormLayout& layout)
{
    return layout.Caption;
}

// The window's caption is also the form's first element, a heading that takes no room, as a title bar
// would show it.
std::string markup(const FormLayout& layout)
{
    std::string markup = "<main class=\"form\" id=\"" + std::string(formId) + "\" aria-busy=\"true\">\n";
    markup += element("h1", {{"class", "heading"}}, layout.Caption);
    const std::vector<const ComponentLayout*> order = layout.tabOrder();
    for (const ComponentLayout& component : layout.components) {
        if (component.isControl() && std::find(order.begin(), order.end(), &component) == order.end())
            markup += control(layout, component);
    }
    for (const ComponentLayout* component : order)
        markup += control(layout, *component);
    markup += "</main>\n";
    markup += element("div", {{"class", "announcement"}, {"id", std::string(announcementId)}, {"aria-live", "polite"}}, "");
    return markup;
}

std::string styleSheet(const FormLayout& layout)
{
    std::string rules = "/* The form and its controls at the stored layout's places, in layout pixels. */\n";
    rules += selector(formId) + " { width: " + pixels(layout.ClientWidth) + "; height: "
             + pixels(layout.ClientHeight) + "; }\n";
    for (const ComponentLayout& component : layout.components) {
        if (!component.isControl())
            continue;
        rules += selector(component.name) + " { left: " + pixels(component.Left) + "; top: " + pixels(component.Top);
        if (component.kind != ComponentClass::TLabel)
            rules += "; width: " + pixels(component.Width) + "; height: " + pixels(component.Height);
        rules += "; }\n";
    }
    return rules;
}

} // namespace formmarkup
