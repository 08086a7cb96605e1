#pragma once

#include <QSize>

#include <optional>

// The room that a Wayland compositor gives a new window's own content: its output's work area less the
// frame that the compositor draws around a window (its title bar), in the compositor's logical pixels.
// A Wayland client learns neither the work area nor the size of a server-side title bar otherwise. The
// compositor says it in the bounds of a window's first configuration (xdg_toplevel.configure_bounds), and
// the toolkit keeps them to itself, so they are asked for with a window of the program's own that is
// never drawn, decorated as the toolkit's windows are. None off Wayland, or where the compositor gives
// no bounds.
std::optional<QSize> compositorBounds();
