// A pointer the compositor treats as a real one (the wlroots virtual-pointer
// protocol), on a connection of its own: moves and clicks as a user would.
#pragma once

#include <QSize>
#include <cstdint>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace mirevale::app::test {

class VirtualPointer {
 public:
  // Connects to WAYLAND_DISPLAY; false when the compositor has no virtual pointers.
  bool Connect();
  ~VirtualPointer();
  // To (x, y) of a layout `extent` pixels large.
  void MoveTo(int x, int y, QSize extent);
  // Press and release of an evdev button (BTN_LEFT...).
  void Click(uint32_t button);

  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);

 private:
  void Flush();
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  uint32_t time_ = 1;
};

}  // namespace mirevale::app::test
