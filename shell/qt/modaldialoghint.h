#pragma once

class QWindow;

// Tells a GNOME compositor that a shown window is a modal dialog of its parent window. GNOME Shell
// places a Wayland window as a dialog, centred over its parent, only when the window says so through
// GNOME's own protocol extension (gtk_shell1); the standard protocol's parent alone makes it a window
// of its own, placed elsewhere on the screen. Elsewhere (X11, other compositors) this does nothing:
// there the parent is enough.
class ModalDialogHint {
public:
    // Call once the window is shown and before it is first drawn, once for each window.
    static void apply(QWindow* window);
};
