#include "platform/user/wayland_focus.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <dlfcn.h>

#include <cstdint>

namespace user {
namespace {

// The client library is in the process only when Qt talks to a Wayland
// compositor; the program does not link it. Requests go out by their
// numbers in the core protocol, which never change.
constexpr std::uint32_t SurfaceAttach = 1;
constexpr std::uint32_t SurfaceCommit = 6;

struct WaylandClient {
    using Marshal = void* (*)(void* proxy, std::uint32_t opcode, const void* interface, std::uint32_t version,
                              std::uint32_t flags, ...);
    using Version = std::uint32_t (*)(void* proxy);
    Marshal marshal = nullptr;
    Version version = nullptr;
};

const WaylandClient& Client() {
    static const WaylandClient client = [] {
        WaylandClient c;
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return c;
        if (void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD)) {
            c.marshal = reinterpret_cast<WaylandClient::Marshal>(dlsym(library, "wl_proxy_marshal_flags"));
            c.version = reinterpret_cast<WaylandClient::Version>(dlsym(library, "wl_proxy_get_version"));
        }
        return c;
    }();
    return client;
}

}  // namespace

void UnmapBeforeHiding(QWidget* window) {
    const WaylandClient& client = Client();
    if (!client.marshal || !client.version) return;
    if (!window || !window->isWindow() || !window->isVisible() || !window->windowHandle()) return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    void* surface = native ? native->nativeResourceForWindow("surface", window->windowHandle()) : nullptr;
    if (!surface) return;
    // No buffer, committed: the surface is off the screen; Qt destroys it
    // right after.
    std::uint32_t version = client.version(surface);
    client.marshal(surface, SurfaceAttach, nullptr, version, 0, nullptr, 0, 0);
    client.marshal(surface, SurfaceCommit, nullptr, version, 0);
}

}  // namespace user
