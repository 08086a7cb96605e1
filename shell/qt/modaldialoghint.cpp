#include "shell/qt/modaldialoghint.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace {

// GNOME's protocol extension, version 1, as its compositor knows it: the shell global hands out a
// surface object for a wl_surface, whose second request marks the window as a modal dialog. Events are
// declared so that they can be read, and dropped, since no listener is set.
extern const wl_interface gtkSurfaceInterface;

const wl_interface* noTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_interface* getSurfaceTypes[] = {&gtkSurfaceInterface, &wl_surface_interface};
const wl_interface* bellTypes[] = {&gtkSurfaceInterface};

const wl_message shellRequests[] = {
    {"get_gtk_surface", "no", getSurfaceTypes},
    {"set_startup_id", "?s", noTypes},
    {"system_bell", "?o", bellTypes},
};
const wl_message shellEvents[] = {
    {"capabilities", "u", noTypes},
};
const wl_interface gtkShellInterface = {"gtk_shell1", 1, 3, shellRequests, 1, shellEvents};

const wl_message surfaceRequests[] = {
    {"set_dbus_properties", "?s?s?s?s?s?s", noTypes},
    {"set_modal", "", noTypes},
    {"unset_modal", "", noTypes},
    {"present", "u", noTypes},
};
const wl_message surfaceEvents[] = {
    {"configure", "a", noTypes},
};
const wl_interface gtkSurfaceInterface = {"gtk_surface1", 1, 4, surfaceRequests, 1, surfaceEvents};

constexpr std::uint32_t getGtkSurface = 0;
constexpr std::uint32_t setModal = 1;

struct Global {
    std::uint32_t name = 0;
};

void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, gtkShellInterface.name) == 0)
        static_cast<Global*>(data)->name = name;
}

void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemoved};

// The compositor's gtk_shell1, bound once on a queue of its own so that the toolkit's own queue is
// not dispatched here; null where the compositor has none. Its events then go to the toolkit's queue.
wl_proxy* gtkShell(wl_display* display)
{
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    Global global;
    wl_registry_add_listener(registry, &registryListener, &global);
    wl_display_roundtrip_queue(display, queue);
    wl_proxy* shell = nullptr;
    if (global.name) {
        shell = static_cast<wl_proxy*>(wl_registry_bind(registry, global.name, &gtkShellInterface, 1));
        wl_proxy_set_queue(shell, nullptr);
    }
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    return shell;
}

} // namespace

void ModalDialogHint::apply(QWindow* window)
{
    if (!window || QGuiApplication::platformName() != u"wayland")
        return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    if (!display)
        return;
    static wl_proxy* const shell = gtkShell(display);
    auto* surface = static_cast<wl_proxy*>(native->nativeResourceForWindow("surface", window));
    if (!shell || !surface)
        return;
    wl_proxy* gtkSurface = wl_proxy_marshal_constructor(shell, getGtkSurface, &gtkSurfaceInterface, nullptr, surface);
    wl_proxy_marshal(gtkSurface, setModal);
    wl_display_flush(display);
    // The compositor keeps the mark with the window; this side needs the object no longer.
    wl_proxy_destroy(gtkSurface);
}
