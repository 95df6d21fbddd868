/*
 * Drives a virtual pointer over a Wayland connection of its own. Connect binds the manager and the
 * seat from the registry during one roundtrip, then creates the pointer. Each move or click is
 * sent with increasing timestamps from time_, closed by a frame, and followed by a roundtrip, so
 * the compositor has handled it when the call returns.
 */
#include "virtual_pointer.h"

#include <string_view>
#include <wayland-client.h>

#include "wlr-virtual-pointer-client.h"

namespace mirevale::app::test {

namespace {

// Removed globals are ignored; bound objects live until the destructor.
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {&VirtualPointer::Global, &GlobalRemove};

}  // namespace

// Binds version 1 of the first manager and the first seat announced; later duplicates are ignored.
void VirtualPointer::Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* self = static_cast<VirtualPointer*>(data);
  const std::string_view iface(interface);
  if (iface == zwlr_virtual_pointer_manager_v1_interface.name && !self->manager_)
    self->manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  else if (iface == wl_seat_interface.name && !self->seat_)
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

// A null name makes libwayland use WAYLAND_DISPLAY. Without a manager Connect fails; a missing
// seat is passed on as null. The second roundtrip confirms the pointer's creation.
bool VirtualPointer::Connect() {
  display_ = wl_display_connect(nullptr);
  if (!display_) return false;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  wl_display_roundtrip(display_);
  if (!manager_) return false;
  pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, seat_);
  return wl_display_roundtrip(display_) >= 0;
}

// Objects are destroyed child before parent, and a roundtrip sends those requests before the
// disconnect.
VirtualPointer::~VirtualPointer() {
  if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
  if (manager_) zwlr_virtual_pointer_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_) {
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
  }
}

void VirtualPointer::Flush() { wl_display_roundtrip(display_); }

// Coordinates are relative to `extent`: (320, 200) with a 640x400 extent is the middle of the
// layout.
void VirtualPointer::MoveTo(int x, int y, QSize extent) {
  zwlr_virtual_pointer_v1_motion_absolute(pointer_, time_++, uint32_t(x), uint32_t(y), uint32_t(extent.width()),
                                          uint32_t(extent.height()));
  zwlr_virtual_pointer_v1_frame(pointer_);
  Flush();
}

// Press and release each close their own frame with consecutive timestamps, and one roundtrip
// delivers both.
void VirtualPointer::Click(uint32_t button) {
  zwlr_virtual_pointer_v1_button(pointer_, time_++, button, WL_POINTER_BUTTON_STATE_PRESSED);
  zwlr_virtual_pointer_v1_frame(pointer_);
  zwlr_virtual_pointer_v1_button(pointer_, time_++, button, WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(pointer_);
  Flush();
}

}  // namespace mirevale::app::test
