"""The X11 side of a KWin with its Xwayland (kwin.py): the program as an X11 client, driven with real
input events through XTEST, and its pixels read back as the client painted them.

KWin reparents each X11 window into a frame window of its own, a child of the root. At 150 % KWin's frame
is a row shorter than the client's window and the title bar's room above it (37 logical pixels, 55.5
screen pixels, given as 56 above the client and 55 in the frame's height), so the client's window is not
whole within it, and Xwayland answers GetImage on it with BadMatch. The frame window has a pixmap of its
own, named through the Composite extension, which holds what the client drew into it: that is what
Xwayland hands KWin to show. KWin draws the title bar itself, outside the X server, so those rows of the
pixmap stay black.
"""

from Xlib import X, display
from Xlib.ext import composite  # noqa: F401 (adds the Composite requests to the windows)

from xharness import Picture, XServer


class XwaylandScreen(XServer):
    """An X connection to a KWin's Xwayland; a context manager. It stops nothing: the Xwayland is
    KWin's, and ends with it."""

    def __init__(self, kwin, dpi):
        super().__init__()
        self.kwin, self.dpi = kwin, dpi

    def __enter__(self):
        self.name = self.kwin.x_display
        self.client_environment = self.kwin.x_environment(self.dpi)
        self.display = display.Display(self.name)
        self.root = self.display.screen().root
        return self

    def __exit__(self, *exc):
        self.display.close()

    def environment(self):
        return dict(self.client_environment)

    def top_level_windows(self):
        """The client windows that KWin manages, which it has reparented into its frames."""
        clients = self.root.get_full_property(self.display.intern_atom("_NET_CLIENT_LIST"), X.AnyPropertyType)
        return [self.display.create_resource_object("window", number) for number in (clients.value if clients else ())]

    def frame(self, window):
        """KWin's frame window around a client window: its ancestor that is a child of the root."""
        while True:
            parent = window.query_tree().parent
            if parent.id == self.root.id:
                return window
            window = parent

    def grab(self, window, x=0, y=0, width=None, height=None):
        """What the client has drawn into its window, or into the part from (x, y) of the given size, read
        from its frame's pixmap. Rows that stand past the frame's pixmap (KWin rounds the frame to its
        own pixels at a fractional scale) are left out."""
        g = window.get_geometry()
        width = g.width - x if width is None else width
        height = g.height - y if height is None else height
        frame = self.frame(window)
        offset = window.translate_coords(frame, 0, 0)
        left, top = -offset.x + x, -offset.y + y
        pixmap = frame.composite_name_window_pixmap()
        try:
            size = pixmap.get_geometry()
            width, height = min(width, size.width - left), min(height, size.height - top)
            image = pixmap.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        finally:
            pixmap.free()
        return Picture(width, height, image.data)

    def grab_screen(self, x, y, width, height):
        raise NotImplementedError("Xwayland has no screen of its own: KWin composes it")
