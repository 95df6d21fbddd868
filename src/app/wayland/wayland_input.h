// The seat's pointer and keyboard on our layer surfaces, turned into the Qt
// mouse, wheel and key events the desktop icons take from a window.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <chrono>
#include <functional>

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct wl_array;
struct wl_cursor_theme;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace mirevale::app::wayland {

class Connection;

class Input : public QObject {
  Q_OBJECT
 public:
  // `receiverFor` names the object that gets the events of a surface (null:
  // the surface takes none); `scaleFor` its buffer scale, for the cursor.
  Input(Connection& connection, std::function<QObject*(wl_surface*)> receiverFor,
        std::function<int(wl_surface*)> scaleFor);
  ~Input() override;

  // The events as they come from the compositor (the listeners call these;
  // tests may too). Positions are surface-local; buttons are evdev codes.
  void PointerEnter(wl_surface* surface, QPointF pos);
  void PointerLeave();
  void PointerMotion(QPointF pos);
  void PointerButton(uint32_t button, bool pressed);
  void PointerAxis(bool horizontal, double value);
  void KeyboardEnter(wl_surface* surface);
  void KeyboardLeave();
  // `keysym` as xkbcommon names it.
  void Key(uint32_t keysym, bool pressed, const QString& text);
  void SetModifiers(Qt::KeyboardModifiers modifiers) { modifiers_ = modifiers; }

  struct Listeners;

 private:
  void SeatCapabilities(uint32_t capabilities);
  // The theme's arrow over our surfaces, as over any window.
  void ShowCursor(uint32_t serial, wl_surface* over);
  void Send(QEvent* event);

  Connection& connection_;
  std::function<QObject*(wl_surface*)> receiverFor_;
  std::function<int(wl_surface*)> scaleFor_;
  wl_cursor_theme* cursorTheme_ = nullptr;
  int cursorScale_ = 0;
  wl_surface* cursorSurface_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;

  QPointer<QObject> pointerFocus_;
  QPointer<QObject> keyboardFocus_;
  QPointF pos_;
  Qt::MouseButtons buttons_;
  Qt::KeyboardModifiers modifiers_;
  // The last press, to tell a double click.
  Qt::MouseButton lastButton_ = Qt::NoButton;
  QPointF lastPressPos_;
  std::chrono::steady_clock::time_point lastPressAt_{};
};

}  // namespace mirevale::app::wayland
