#pragma once

#include "shell/common/componentlayout.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The window's stored layout as plain values: the window's own properties and its components in the
// layout's order. Reading it checks every name: the classes, the properties of each class, the
// handlers, and that each of the window's references finds a component of its class. Anything else
// is an EReadError, so a shell only turns these values into its own controls.
struct FormLayout {
    std::string Caption = "Form1";
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t ClientWidth = 0;
    std::int32_t ClientHeight = 0;
    std::string OnCreate;
    std::vector<ComponentLayout> components;

    // Parses and checks a stored layout.
    static FormLayout read(std::string_view text);

    // The first component of that name and class; every reference has one once the layout is read.
    const ComponentLayout& component(std::string_view name, ComponentClass kind) const;
    // The controls that take the focus, by TabOrder; equal orders keep the layout's order.
    std::vector<const ComponentLayout*> tabOrder() const;
};

// The message of a missing stored layout for the window class `className`.
std::string resourceNotFoundMessage(std::string_view className);
