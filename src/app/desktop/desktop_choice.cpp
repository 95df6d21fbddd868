/*
 * Parses the --desktop text and picks the desktop at start: a forced choice first, then Wayland,
 * then X11.
 */
#include "app/desktop/desktop_choice.h"

namespace mirevale::app {

std::optional<DesktopKind> ParseDesktopKind(std::string_view text) {
  if (text == "x11") return DesktopKind::kX11;
  if (text == "wayland") return DesktopKind::kWayland;
  return std::nullopt;
}

std::optional<DesktopKind> ChooseDesktop(std::optional<DesktopKind> forced, const DesktopProbes& probes) {
  if (forced) return forced;
  // An unset probe counts as unavailable; the X11 probe runs only when Wayland is not available.
  if (probes.waylandLayerShell && probes.waylandLayerShell()) return DesktopKind::kWayland;
  if (probes.x11Display && probes.x11Display()) return DesktopKind::kX11;
  return std::nullopt;
}

}  // namespace mirevale::app
