/*
 * Turns the seat's pointer and keyboard events into Qt mouse, wheel and key events. Each event
 * goes to the QObject that receiverFor returns for the focused surface. It also puts a themed
 * cursor over the pointer's surface. The listener tables route each Wayland callback through
 * Listeners into Input's private methods. The seat listener is attached once a seat exists, and
 * the seat's capabilities event then creates or drops the pointer and keyboard proxies. Keymaps
 * are compiled with xkbcommon, whose state turns key codes into keysyms, text and modifiers.
 * Focus, position, held buttons and modifiers are kept between events, and double clicks are made
 * from two close presses.
 */
#include "app/wayland/wayland_input.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include "app/wayland/wayland_connection.h"

namespace mirevale::app::wayland {

namespace {

// Maps Linux evdev button codes to Qt buttons. Any other code gives Qt::NoButton, which
// PointerButton drops.
Qt::MouseButton QtButton(uint32_t button) {
  switch (button) {
    case BTN_LEFT: return Qt::LeftButton;
    case BTN_RIGHT: return Qt::RightButton;
    case BTN_MIDDLE: return Qt::MiddleButton;
    case BTN_SIDE: return Qt::BackButton;
    case BTN_EXTRA: return Qt::ForwardButton;
    default: return Qt::NoButton;
  }
}

// The keys the icons answer, and letters and digits for shortcuts.
int QtKey(uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_Left: case XKB_KEY_KP_Left: return Qt::Key_Left;
    case XKB_KEY_Right: case XKB_KEY_KP_Right: return Qt::Key_Right;
    case XKB_KEY_Up: case XKB_KEY_KP_Up: return Qt::Key_Up;
    case XKB_KEY_Down: case XKB_KEY_KP_Down: return Qt::Key_Down;
    case XKB_KEY_Return: return Qt::Key_Return;
    case XKB_KEY_KP_Enter: return Qt::Key_Enter;
    case XKB_KEY_Escape: return Qt::Key_Escape;
    case XKB_KEY_Tab: return Qt::Key_Tab;
    case XKB_KEY_BackSpace: return Qt::Key_Backspace;
    case XKB_KEY_Delete: return Qt::Key_Delete;
    case XKB_KEY_Home: return Qt::Key_Home;
    case XKB_KEY_End: return Qt::Key_End;
    case XKB_KEY_Page_Up: return Qt::Key_PageUp;
    case XKB_KEY_Page_Down: return Qt::Key_PageDown;
    case XKB_KEY_F2: return Qt::Key_F2;
    case XKB_KEY_space: return Qt::Key_Space;
    default: break;
  }
  // Keysyms outside the table go by their Unicode value. Letters of either case fold to Qt::Key_A
  // to Key_Z, and digits map to Key_0 to Key_9. Any other code above space passes through as its
  // code point. Anything else, including a keysym with no character (0), becomes Key_unknown.
  // Example: 'q' (0x71) gives Key_A + 16, which is Key_Q.
  const uint32_t c = xkb_keysym_to_utf32(keysym);
  if (c >= 'a' && c <= 'z') return Qt::Key_A + int(c - 'a');
  if (c >= 'A' && c <= 'Z') return Qt::Key_A + int(c - 'A');
  if (c >= '0' && c <= '9') return Qt::Key_0 + int(c - '0');
  return c > 0x20 ? int(c) : Qt::Key_unknown;
}

}  // namespace

// Static trampolines whose data pointer is the Input registered with each listener. The empty ones
// only fill listener slots whose events go unused.
struct Input::Listeners {
  static void Capabilities(void* data, wl_seat*, uint32_t caps) { static_cast<Input*>(data)->SeatCapabilities(caps); }
  static void SeatName(void*, wl_seat*, const char*) {}

  // The cursor is set first because wl_pointer_set_cursor needs this enter event's serial.
  static void Enter(void* data, wl_pointer*, uint32_t serial, wl_surface* s, wl_fixed_t x, wl_fixed_t y) {
    static_cast<Input*>(data)->ShowCursor(serial, s);
    static_cast<Input*>(data)->PointerEnter(s, {wl_fixed_to_double(x), wl_fixed_to_double(y)});
  }
  static void Leave(void* data, wl_pointer*, uint32_t, wl_surface*) { static_cast<Input*>(data)->PointerLeave(); }
  static void Motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    static_cast<Input*>(data)->PointerMotion({wl_fixed_to_double(x), wl_fixed_to_double(y)});
  }
  static void Button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    static_cast<Input*>(data)->PointerButton(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
  }
  static void Axis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
    static_cast<Input*>(data)->PointerAxis(axis == WL_POINTER_AXIS_HORIZONTAL_SCROLL, wl_fixed_to_double(value));
  }
  static void Frame(void*, wl_pointer*) {}
  static void AxisSource(void*, wl_pointer*, uint32_t) {}
  static void AxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
  static void AxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
  static void AxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

  // The keymap arrives as a file descriptor, mapped read-only only long enough to compile it. The
  // descriptor is closed in every case, including other formats and a failed mmap. A keymap that
  // fails to compile leaves the old keymap and state in place. A new one replaces both, and the
  // new state starts with no modifiers.
  static void Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto* self = static_cast<Input*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
      void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map != MAP_FAILED) {
        xkb_keymap* keymap = xkb_keymap_new_from_string(self->xkb_, static_cast<const char*>(map),
                                                        XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        munmap(map, size);
        if (keymap) {
          xkb_state_unref(self->state_);
          xkb_keymap_unref(self->keymap_);
          self->keymap_ = keymap;
          self->state_ = xkb_state_new(keymap);
        }
      }
    }
    close(fd);
  }
  static void KeyEnter(void* data, wl_keyboard*, uint32_t, wl_surface* s, wl_array*) {
    static_cast<Input*>(data)->KeyboardEnter(s);
  }
  static void KeyLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) { static_cast<Input*>(data)->KeyboardLeave(); }
  static void KeyEvent(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    auto* self = static_cast<Input*>(data);
    // Keys that arrive before any keymap has compiled are dropped.
    if (!self->state_) return;
    const xkb_keycode_t code = key + 8;  // evdev to XKB
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(self->state_, code);
    // The buffer is zero-filled, so a key with no text gives an empty string.
    char text[16] = {};
    xkb_state_key_get_utf8(self->state_, code, text, sizeof text);
    self->Key(sym, state == WL_KEYBOARD_KEY_STATE_PRESSED, QString::fromUtf8(text));
  }
  static void Modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                        uint32_t group) {
    auto* self = static_cast<Input*>(data);
    if (!self->state_) return;
    // The wire masks go into the xkb state, with zero depressed and latched layouts and the locked
    // group from the event. Qt modifiers are then read back by name as effective (depressed,
    // latched or locked), so they follow the keymap's own modifier bits.
    xkb_state_update_mask(self->state_, depressed, latched, locked, 0, 0, group);
    Qt::KeyboardModifiers mods;
    auto on = [&](const char* name) {
      return xkb_state_mod_name_is_active(self->state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    if (on(XKB_MOD_NAME_SHIFT)) mods |= Qt::ShiftModifier;
    if (on(XKB_MOD_NAME_CTRL)) mods |= Qt::ControlModifier;
    if (on(XKB_MOD_NAME_ALT)) mods |= Qt::AltModifier;
    if (on(XKB_MOD_NAME_LOGO)) mods |= Qt::MetaModifier;
    self->SetModifiers(mods);
  }
  static void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
};

namespace {

// Aggregate initialization is positional: each table lists its handlers in the order of the
// listener struct's members in wayland-client.
const wl_seat_listener kSeatListener = {&Input::Listeners::Capabilities, &Input::Listeners::SeatName};
const wl_pointer_listener kPointerListener = {
    &Input::Listeners::Enter,      &Input::Listeners::Leave,        &Input::Listeners::Motion,
    &Input::Listeners::Button,     &Input::Listeners::Axis,         &Input::Listeners::Frame,
    &Input::Listeners::AxisSource, &Input::Listeners::AxisStop,     &Input::Listeners::AxisDiscrete,
    &Input::Listeners::AxisValue120};
const wl_keyboard_listener kKeyboardListener = {&Input::Listeners::Keymap,   &Input::Listeners::KeyEnter,
                                                &Input::Listeners::KeyLeave, &Input::Listeners::KeyEvent,
                                                &Input::Listeners::Modifiers, &Input::Listeners::RepeatInfo};

}  // namespace

// The seat listener is attached now if the connection already has a seat, and otherwise when
// SeatAdded fires. attach checks the seat again because by then it runs from the signal.
Input::Input(Connection& connection, std::function<QObject*(wl_surface*)> receiverFor,
             std::function<int(wl_surface*)> scaleFor)
    : connection_(connection), receiverFor_(std::move(receiverFor)), scaleFor_(std::move(scaleFor)) {
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  auto attach = [this] {
    if (connection_.seat()) wl_seat_add_listener(connection_.seat(), &kSeatListener, this);
  };
  if (connection_.seat()) attach();
  else connect(&connection_, &Connection::SeatAdded, this, attach);
}

// Where the bound version supports it, pointer and keyboard use the release request, which tells
// the compositor. Older versions only destroy the client proxy. The xkb unref calls accept null,
// so a keymap that never came is fine.
Input::~Input() {
  if (pointer_) {
    if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION) wl_pointer_release(pointer_);
    else wl_pointer_destroy(pointer_);
  }
  if (keyboard_) {
    if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) wl_keyboard_release(keyboard_);
    else wl_keyboard_destroy(keyboard_);
  }
  if (cursorSurface_) wl_surface_destroy(cursorSurface_);
  if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  xkb_context_unref(xkb_);
}

// The theme is loaded at XCURSOR_SIZE times the surface's scale, using 24 when the variable is
// unset, invalid or not positive. It is reloaded only when the scale changes. An empty
// XCURSOR_THEME loads the library's default theme. Example: size 24 on a scale 2 surface loads
// 48-pixel images, shown with buffer scale 2 and hotspot halved, so the cursor stays 24 units
// large.
void Input::ShowCursor(uint32_t serial, wl_surface* over) {
  if (!pointer_ || !connection_.shm()) return;
  const int scale = std::max(1, scaleFor_ ? scaleFor_(over) : 1);
  if (!cursorTheme_ || scale != cursorScale_) {
    if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
    bool ok = false;
    int size = qEnvironmentVariableIntValue("XCURSOR_SIZE", &ok);
    if (!ok || size <= 0) size = 24;
    const QByteArray theme = qgetenv("XCURSOR_THEME");
    cursorTheme_ = wl_cursor_theme_load(theme.isEmpty() ? nullptr : theme.constData(), size * scale, connection_.shm());
    cursorScale_ = scale;
  }
  // Falls back from left_ptr to default. With neither, or with no image, it returns without
  // setting a cursor.
  wl_cursor* cursor = cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr") : nullptr;
  if (!cursor) cursor = cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_, "default") : nullptr;
  if (!cursor || cursor->image_count == 0) return;
  wl_cursor_image* image = cursor->images[0];
  // The cursor surface is created once and reused for every later enter.
  if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(connection_.compositor());
  wl_surface_set_buffer_scale(cursorSurface_, scale);
  wl_surface_attach(cursorSurface_, wl_cursor_image_get_buffer(image), 0, 0);
  wl_surface_damage(cursorSurface_, 0, 0, int(image->width), int(image->height));
  wl_surface_commit(cursorSurface_);
  wl_pointer_set_cursor(pointer_, serial, cursorSurface_, int(image->hotspot_x) / scale, int(image->hotspot_y) / scale);
}

// Capabilities may arrive again at any time. A proxy is made only for a capability gained and
// dropped only for one lost, so repeated events with the same bits change nothing. A lost
// capability also ends its focus: held buttons are released and modifiers cleared.
void Input::SeatCapabilities(uint32_t caps) {
  wl_seat* seat = connection_.seat();
  if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && pointer_) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
    PointerLeave();
  }
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard_) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
    KeyboardLeave();
  }
}

// Pointer events reach only pointerFocus_. When it is null, because receiverFor gave none or after
// a leave, they are dropped.
void Input::Send(QEvent* event) {
  if (pointerFocus_) QCoreApplication::sendEvent(pointerFocus_, event);
}

// Held buttons are reset on enter, since presses made over other surfaces are not ours to release.
void Input::PointerEnter(wl_surface* surface, QPointF pos) {
  pointerFocus_ = receiverFor_ ? receiverFor_(surface) : nullptr;
  pos_ = pos;
  buttons_ = Qt::NoButton;
}

void Input::PointerLeave() {
  // A drag that leaves the surface ends there: the release would never come.
  if (pointerFocus_ && buttons_ != Qt::NoButton) {
    // buttons_ is updated before each release, so each event's state already lacks the released
    // button. Back and forward get no release and are only cleared below. Example: with left and
    // right held, a left release goes out with right still held, then a right release with none.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      if (!(buttons_ & b)) continue;
      buttons_ &= ~b;
      QMouseEvent release(QEvent::MouseButtonRelease, pos_, pos_, b, buttons_, modifiers_);
      Send(&release);
    }
  }
  pointerFocus_ = nullptr;
  buttons_ = Qt::NoButton;
}

void Input::PointerMotion(QPointF pos) {
  pos_ = pos;
  // A move names no button of its own, only the set held.
  QMouseEvent move(QEvent::MouseMove, pos_, pos_, Qt::NoButton, buttons_, modifiers_);
  Send(&move);
}

void Input::PointerButton(uint32_t code, bool pressed) {
  const Qt::MouseButton button = QtButton(code);
  if (button == Qt::NoButton) return;
  if (!pressed) {
    // The button is removed before the event, so the release carries the state after the change.
    buttons_ &= ~button;
    QMouseEvent release(QEvent::MouseButtonRelease, pos_, pos_, button, buttons_, modifiers_);
    Send(&release);
    return;
  }
  buttons_ |= button;
  QMouseEvent press(QEvent::MouseButtonPress, pos_, pos_, button, buttons_, modifiers_);
  Send(&press);
  // Wayland has no double clicks: the second press soon after at about the
  // same place is one, as Qt tells them on other platforms.
  const auto now = std::chrono::steady_clock::now();
  const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  const double distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
  const QPointF d = pos_ - lastPressPos_;
  // The press must repeat the last recorded button, come within the interval, and land within the
  // distance on each axis separately. Example: at 400 ms and 5 px, a left press at (10,10) and
  // another 300 ms later at (13,8) send a press and then a double click.
  const bool doubleClick = button == lastButton_ && now - lastPressAt_ <= interval &&
                           std::abs(d.x()) <= distance && std::abs(d.y()) <= distance;
  if (doubleClick) {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos_, pos_, button, buttons_, modifiers_);
    Send(&dbl);
    lastButton_ = Qt::NoButton;  // a third click starts anew
  } else {
    // Otherwise this press becomes the one the next press is compared against.
    lastButton_ = button;
    lastPressPos_ = pos_;
    lastPressAt_ = now;
  }
}

void Input::PointerAxis(bool horizontal, double value) {
  // Wayland's axis is in surface units (about 10 a wheel notch), down positive;
  // Qt's angle is in eighths of a degree (120 a notch), up positive.
  const int angle = int(-value * 12);
  // Example: one notch down of 10.0 gives -120, one notch down in Qt. No pixel delta is given, and
  // the event is never marked inverted.
  const QPoint delta = horizontal ? QPoint(angle, 0) : QPoint(0, angle);
  QWheelEvent wheel(pos_, pos_, QPoint(), delta, buttons_, modifiers_, Qt::NoScrollPhase, false);
  Send(&wheel);
}

// Keyboard focus is kept apart from pointer focus and comes from the same receiverFor lookup.
void Input::KeyboardEnter(wl_surface* surface) { keyboardFocus_ = receiverFor_ ? receiverFor_(surface) : nullptr; }

// Modifiers are cleared so none stay held while another surface has the keyboard.
void Input::KeyboardLeave() {
  keyboardFocus_ = nullptr;
  modifiers_ = Qt::NoModifier;
}

// Keys go only to the keyboard focus, sent at once. The key code comes from QtKey, and the text is
// what xkb produced for the key.
void Input::Key(uint32_t keysym, bool pressed, const QString& text) {
  if (!keyboardFocus_) return;
  QKeyEvent key(pressed ? QEvent::KeyPress : QEvent::KeyRelease, QtKey(keysym), modifiers_, text);
  QCoreApplication::sendEvent(keyboardFocus_, &key);
}

}  // namespace mirevale::app::wayland
