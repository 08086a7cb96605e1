#pragma once

#include "shell/common/componentlayout.h"

#include <array>
#include <string_view>

// A component that the window refers to by name, and the class it must have.
struct ComponentReference {
    std::string_view name;
    ComponentClass kind;
};

// The window's twelve references, in the order the window declares them. The stored layout must
// have a component of each name and class, and the window binds its references in this order.
inline constexpr std::array<ComponentReference, 12> form1References{{
    {"Button1", ComponentClass::TButton},
    {"Button2", ComponentClass::TButton},
    {"Button3", ComponentClass::TButton},
    {"Button4", ComponentClass::TButton},
    {"Edit1", ComponentClass::TEdit},
    {"Edit2", ComponentClass::TEdit},
    {"Image1", ComponentClass::TImage},
    {"Label1", ComponentClass::TLabel},
    {"Label2", ComponentClass::TLabel},
    {"Timer1", ComponentClass::TTimer},
    {"Timer2", ComponentClass::TTimer},
    {"Timer3", ComponentClass::TTimer},
}};

// The names of the window's eight handlers, in the order the window declares them; the stored layout
// may name only these.
inline constexpr std::array<std::string_view, 8> form1Handlers{
    "Button1Click", "Button2Click", "Button3Click", "Button4Click",
    "FormCreate", "Timer1Timer", "Timer2Timer", "Timer3Timer",
};

// Each entry with the label above it, which names it, and the button whose command reads it.
struct EntryReference {
    std::string_view label;
    std::string_view edit;
    std::string_view button;
};

inline constexpr std::array<EntryReference, 2> form1Entries{{
    {"Label1", "Edit1", "Button3"},
    {"Label2", "Edit2", "Button4"},
}};
