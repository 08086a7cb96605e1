#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The classes of component that the window is built from.
enum class ComponentClass { TImage, TButton, TEdit, TLabel, TTimer };

// One component of the stored layout as plain values, with the defaults of its class where the layout
// leaves a value out. Which fields matter depends on the class: a button has a caption and a click
// handler, a label a caption, an entry a text, a timer its switch, interval and tick handler.
struct ComponentLayout {
    ComponentClass kind = ComponentClass::TImage;
    std::string className;
    std::string name;
    // Place and size in pixels of the window's client area; a timer's place has no effect.
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::string Caption;
    std::string Text;
    std::optional<std::int32_t> TabOrder;
    std::string OnClick;
    bool Enabled = true;
    std::uint32_t Interval = 1000;
    std::string OnTimer;

    bool isControl() const { return kind != ComponentClass::TTimer; }
};
