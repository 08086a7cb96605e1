#include "shell/common/formlayout.h"

#include "modes/errors.h"
#include "shell/common/form1names.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

using Json = nlohmann::json;

[[noreturn]] void layoutError(const std::string& what)
{
    throw EReadError("Error reading Form1: " + what);
}

// The values of one component or of the window, each checked for its type as it is read.
class Properties {
public:
    Properties(const Json& object, std::string owner)
        : m_object(object)
        , m_owner(std::move(owner))
    {
    }

    std::string text(const std::string& key) const
    {
        const Json& value = m_object.at(key);
        if (!value.is_string())
            layoutError("property " + key + " of " + m_owner + " is not a text");
        return value.get<std::string>();
    }

    template<typename Integer>
    Integer integer(const std::string& key) const
    {
        const Json& value = m_object.at(key);
        if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<Integer>::max())
            return static_cast<Integer>(value.get<std::uint64_t>());
        if (value.is_number_integer() && !value.is_number_unsigned()
            && value.get<std::int64_t>() >= std::numeric_limits<Integer>::min()
            && value.get<std::int64_t>() <= std::numeric_limits<Integer>::max())
            return static_cast<Integer>(value.get<std::int64_t>());
        layoutError("property " + key + " of " + m_owner + " is not a whole number in range");
    }

    bool boolean(const std::string& key) const
    {
        const Json& value = m_object.at(key);
        if (!value.is_boolean())
            layoutError("property " + key + " of " + m_owner + " is neither true nor false");
        return value.get<bool>();
    }

    // A handler's name, which must be one of the window's handlers.
    std::string handler(const std::string& key) const
    {
        std::string name = text(key);
        if (std::find(form1Handlers.begin(), form1Handlers.end(), name) == form1Handlers.end())
            layoutError("TForm1 has no handler " + name);
        return name;
    }

    [[noreturn]] void unknown(const std::string& key) const
    {
        layoutError("unknown property " + key + " of " + m_owner);
    }

private:
    const Json& m_object;
    std::string m_owner;
};

std::optional<ComponentClass> classNamed(const std::string& name)
{
    if (name == "TImage")
        return ComponentClass::TImage;
    if (name == "TButton")
        return ComponentClass::TButton;
    if (name == "TEdit")
        return ComponentClass::TEdit;
    if (name == "TLabel")
        return ComponentClass::TLabel;
    if (name == "TTimer")
        return ComponentClass::TTimer;
    return std::nullopt;
}

std::string textOr(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void readFormProperties(FormLayout& form, const Json& layout)
{
    if (textOr(layout, "class") != "TForm1")
        layoutError("the layout is not that of TForm1");
    const auto found = layout.find("properties");
    if (found == layout.end())
        return;
    if (!found->is_object())
        layoutError("the properties of Form1 are not an object");
    const Properties properties(*found, "Form1");
    // Keys come in sorted order, so the first unknown one is the one reported, whatever the file's order.
    for (const auto& [key, value] : found->items()) {
        if (key == "Caption")
            form.Caption = properties.text(key);
        else if (key == "Left")
            form.Left = properties.integer<std::int32_t>(key);
        else if (key == "Top")
            form.Top = properties.integer<std::int32_t>(key);
        else if (key == "ClientWidth")
            form.ClientWidth = properties.integer<std::int32_t>(key);
        else if (key == "ClientHeight")
            form.ClientHeight = properties.integer<std::int32_t>(key);
        else if (key == "OnCreate")
            form.OnCreate = properties.handler(key);
        else
            properties.unknown(key);
    }
}

// What a class has of its own beyond place, size and focus order; false for a key it does not have.
bool readOwnProperty(ComponentLayout& component, const Properties& properties, const std::string& key)
{
    switch (component.kind) {
    case ComponentClass::TButton:
        if (key == "Caption")
            component.Caption = properties.text(key);
        else if (key == "OnClick")
            component.OnClick = properties.handler(key);
        else
            return false;
        return true;
    case ComponentClass::TLabel:
        if (key != "Caption")
            return false;
        component.Caption = properties.text(key);
        return true;
    case ComponentClass::TEdit:
        if (key != "Text")
            return false;
        component.Text = properties.text(key);
        return true;
    case ComponentClass::TImage:
        return false;
    case ComponentClass::TTimer:
        if (key == "Enabled")
            component.Enabled = properties.boolean(key);
        else if (key == "Interval")
            component.Interval = properties.integer<std::uint32_t>(key);
        else if (key == "OnTimer")
            component.OnTimer = properties.handler(key);
        else
            return false;
        return true;
    }
    return false;
}

ComponentLayout readComponent(const Json& object)
{
    if (!object.is_object())
        layoutError("a component is not an object");
    ComponentLayout component;
    component.className = textOr(object, "class");
    component.name = textOr(object, "name");
    const auto kind = classNamed(component.className);
    if (!kind)
        layoutError("unknown class " + component.className + " of " + component.name);
    component.kind = *kind;
    const Properties properties(object, component.name);
    for (const auto& [key, value] : object.items()) {
        if (key == "class" || key == "name" || readOwnProperty(component, properties, key))
            continue;
        // A timer's stored place only shows at design time, and a timer takes no focus.
        if (key == "Left")
            component.Left = properties.integer<std::int32_t>(key);
        else if (key == "Top")
            component.Top = properties.integer<std::int32_t>(key);
        else if (key == "Width" && component.isControl())
            component.Width = properties.integer<std::int32_t>(key);
        else if (key == "Height" && component.isControl())
            component.Height = properties.integer<std::int32_t>(key);
        else if (key == "TabOrder" && component.isControl())
            component.TabOrder = properties.integer<std::int32_t>(key);
        else
            properties.unknown(key);
    }
    return component;
}

const ComponentLayout* findComponent(const FormLayout& form, std::string_view name, ComponentClass kind)
{
    for (const ComponentLayout& component : form.components) {
        if (component.name == name && component.kind == kind)
            return &component;
    }
    return nullptr;
}

} // namespace

FormLayout FormLayout::read(std::string_view text)
{
    Json layout;
    try {
        layout = Json::parse(text);
    } catch (const Json::exception& error) {
        // A syntax error, or a number beyond what the library holds. The library's message starts with
        // its own code in brackets; the rest says where and what.
        const std::string message = error.what();
        const auto start = message.find("] ");
        layoutError(start == std::string::npos ? message : message.substr(start + 2));
    }
    if (!layout.is_object())
        layoutError("the layout is not that of TForm1");
    FormLayout form;
    readFormProperties(form, layout);
    if (const auto components = layout.find("components"); components != layout.end()) {
        if (!components->is_array())
            layoutError("the components of Form1 are not a list");
        for (const Json& component : *components)
            form.components.push_back(readComponent(component));
    }
    for (const ComponentReference& reference : form1References) {
        if (!findComponent(form, reference.name, reference.kind))
            layoutError("the layout has no " + std::string(reference.name));
    }
    return form;
}

const ComponentLayout& FormLayout::component(std::string_view name, ComponentClass kind) const
{
    const ComponentLayout* found = findComponent(*this, name, kind);
    if (!found)
        layoutError("the layout has no " + std::string(name));
    return *found;
}

std::vector<const ComponentLayout*> FormLayout::tabOrder() const
{
    std::vector<const ComponentLayout*> order;
    for (const ComponentLayout& component : components) {
        if (component.TabOrder)
            order.push_back(&component);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const ComponentLayout* a, const ComponentLayout* b) { return *a->TabOrder < *b->TabOrder; });
    return order;
}

std::string resourceNotFoundMessage(std::string_view className)
{
    return "Form resource " + std::string(className)
           + " not found. For resourceless forms CreateNew constructor must be used."
             " See the global variable RequireDerivedFormResource.";
}
