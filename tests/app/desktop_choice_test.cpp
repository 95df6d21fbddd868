// Which way to the desktop the player takes at start.
#include "app/desktop/desktop_choice.h"

#include <gtest/gtest.h>

namespace mirevale::app {
namespace {

// What the probes answer, and whether they were asked.
bool g_wayland = false, g_x11 = false;
int g_asked = 0;
bool Wayland() { return ++g_asked, g_wayland; }
bool X11() { return ++g_asked, g_x11; }

TEST(DesktopChoice, LayerShellFirstThenX11ThenNoneUnlessForced) {
  struct {
    std::optional<DesktopKind> forced;
    bool wayland, x11;
    std::optional<DesktopKind> want;
    int asked;
  } cases[] = {
      {std::nullopt, true, true, DesktopKind::kWayland, 1},  // X11 not even asked
      {std::nullopt, false, true, DesktopKind::kX11, 2},     // e.g. GNOME: XWayland
      {std::nullopt, false, false, std::nullopt, 2},
      {DesktopKind::kX11, true, true, DesktopKind::kX11, 0},
      {DesktopKind::kWayland, false, false, DesktopKind::kWayland, 0},  // its own failure says what is wrong
  };
  for (const auto& c : cases) {
    g_wayland = c.wayland;
    g_x11 = c.x11;
    g_asked = 0;
    EXPECT_EQ(ChooseDesktop(c.forced, {Wayland, X11}), c.want) << c.wayland << c.x11;
    EXPECT_EQ(g_asked, c.asked) << c.wayland << c.x11;
  }
}

TEST(DesktopChoice, OnlyTheTwoNamesAreUnderstood) {
  EXPECT_EQ(ParseDesktopKind("x11"), DesktopKind::kX11);
  EXPECT_EQ(ParseDesktopKind("wayland"), DesktopKind::kWayland);
  for (const char* bad : {"", "X11", "xcb", "wayland ", "mir"}) EXPECT_EQ(ParseDesktopKind(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace mirevale::app
