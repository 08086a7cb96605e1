#include "shell/qt/compositorbounds.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <cstring>

namespace {

// The first version of xdg_wm_base whose toplevels are told their bounds.
constexpr std::uint32_t boundsVersion = 4;
// Round trips to wait for the first configuration; a compositor answers the first commit in one.
constexpr int roundTrips = 4;

struct Globals {
    wl_compositor* compositor = nullptr;
    xdg_wm_base* shell = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !globals->compositor)
        globals->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && !globals->shell && version >= boundsVersion)
        globals->shell = static_cast<xdg_wm_base*>(
            wl_registry_bind(registry, name, &xdg_wm_base_interface, boundsVersion));
    else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0 && !globals->decorations)
        globals->decorations = static_cast<zxdg_decoration_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
}

void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemoved};

void onPing(void*, xdg_wm_base* shell, std::uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener shellListener = {onPing};

struct Configuration {
    bool configured = false;
    std::optional<QSize> bounds;
};

void onSurfaceConfigure(void* data, xdg_surface*, std::uint32_t)
{
    static_cast<Configuration*>(data)->configured = true;
}

const xdg_surface_listener surfaceListener = {onSurfaceConfigure};

void onConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void onClose(void*, xdg_toplevel*) {}

void onBounds(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height)
{
    // 0 x 0: the compositor knows no bounds.
    if (width > 0 && height > 0)
        static_cast<Configuration*>(data)->bounds = QSize(width, height);
}

void onCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener toplevelListener = {onConfigure, onClose, onBounds, onCapabilities};

void onDecorationMode(void*, zxdg_toplevel_decoration_v1*, std::uint32_t) {}

const zxdg_toplevel_decoration_v1_listener decorationListener = {onDecorationMode};

// The bounds of a toplevel that is configured once and never drawn: no buffer is ever attached, so the
// compositor never shows it. It asks for the frame as the toolkit does, leaving the choice between the
// compositor's frame and its own to the compositor. Everything goes through a queue of its own, so the
// toolkit's events are neither read nor dispatched here.
std::optional<QSize> probe(wl_display* display, wl_event_queue* queue)
{
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    Globals globals;
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip_queue(display, queue);

    Configuration configuration;
    if (globals.compositor && globals.shell) {
        xdg_wm_base_add_listener(globals.shell, &shellListener, nullptr);
        wl_surface* surface = wl_compositor_create_surface(globals.compositor);
        xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(globals.shell, surface);
        xdg_surface_add_listener(shellSurface, &surfaceListener, &configuration);
        xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
        xdg_toplevel_add_listener(toplevel, &toplevelListener, &configuration);
        zxdg_toplevel_decoration_v1* decoration = nullptr;
        if (globals.decorations) {
            decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(globals.decorations, toplevel);
            zxdg_toplevel_decoration_v1_add_listener(decoration, &decorationListener, nullptr);
        }
        wl_surface_commit(surface);
        for (int trip = 0; trip < roundTrips && !configuration.configured; ++trip) {
            if (wl_display_roundtrip_queue(display, queue) < 0)
                break;
        }
        if (decoration)
            zxdg_toplevel_decoration_v1_destroy(decoration);
        xdg_toplevel_destroy(toplevel);
        xdg_surface_destroy(shellSurface);
        wl_surface_destroy(surface);
    }
    if (globals.decorations)
        zxdg_decoration_manager_v1_destroy(globals.decorations);
    if (globals.shell)
        xdg_wm_base_destroy(globals.shell);
    if (globals.compositor)
        wl_compositor_destroy(globals.compositor);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    // What the compositor still sends to the objects gone is dropped with the queue.
    wl_display_roundtrip_queue(display, queue);
    return configuration.bounds;
}

} // namespace

std::optional<QSize> compositorBounds()
{
    if (QGuiApplication::platformName() != u"wayland")
        return std::nullopt;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    if (!display)
        return std::nullopt;
    wl_event_queue* queue = wl_display_create_queue(display);
    const std::optional<QSize> bounds = probe(display, queue);
    wl_event_queue_destroy(queue);
    return bounds;
}
