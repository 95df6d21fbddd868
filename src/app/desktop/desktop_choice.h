// Which way to the desktop the player takes, decided once at start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirevale::app {

enum class DesktopKind { kWayland, kX11 };

// "x11" or "wayland" (as --desktop and MIREVALE_DESKTOP write them); nullopt
// for anything else.
std::optional<DesktopKind> ParseDesktopKind(std::string_view text);

// The environment variable that forces one way, like --desktop.
inline constexpr char kDesktopVariable[] = "MIREVALE_DESKTOP";
// Said on stderr, with exit code 1, when there is no way at all.
inline constexpr char kNoDesktop[] = "no X11 display and no Wayland compositor with layer-shell";

// What the choice looks at; the probes are asked only when needed.
struct DesktopProbes {
  bool (*waylandLayerShell)() = nullptr;
  bool (*x11Display)() = nullptr;
};

// A forced way (--desktop, else MIREVALE_DESKTOP) is taken as it is, reachable
// or not: its own failure then says what is wrong. Otherwise Wayland when the
// compositor offers layer-shell, else X11 when an X server answers, else none.
std::optional<DesktopKind> ChooseDesktop(std::optional<DesktopKind> forced, const DesktopProbes& probes);

// True when $WAYLAND_DISPLAY (or the default socket, "wayland-0") reaches a
// compositor that offers zwlr_layer_shell_v1. Implemented in src/app/wayland.
bool WaylandLayerShellAvailable();
// True when $DISPLAY names an X server that accepts a connection.
bool X11DisplayAvailable();

}  // namespace mirevale::app
