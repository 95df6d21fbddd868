/*
 * Connects to a Wayland compositor, binds the globals the player needs and keeps its list of
 * outputs current. Registry events arrive in Global and GlobalRemove; each bound wl_output (and
 * its xdg-output) writes pending fields through OutputListeners, and OutputDone copies them over,
 * emitting OutputsChanged only when name, mode or scale differ. Connect must come first: its two
 * round trips make the globals and the outputs' first descriptions known before it returns, and it
 * hooks the display's socket into Qt's event loop. A failure marks the connection lost once and
 * emits Lost; from then on reads, flushes and round trips do nothing.
 */
#include "app/wayland/wayland_connection.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <wayland-client.h>

#include "wlr-layer-shell-client.h"
#include "xdg-output-client.h"

namespace mirevale::app::wayland {

namespace {

// The versions whose events our listeners handle.
constexpr uint32_t kCompositorVersion = 4;
// Each global is bound at the smaller of the compositor's version and these. A wl_output offered
// at version 3 is bound at 3 and never sends Name, so XdgName supplies the name.
constexpr uint32_t kOutputVersion = 4;        // 4 carries the name
constexpr uint32_t kSeatVersion = 5;          // pointer frames and axis sources
constexpr uint32_t kLayerShellVersion = 4;    // keyboard "on demand"
constexpr uint32_t kXdgOutputVersion = 3;

}  // namespace

// Every callback gets its Output as `data` and mostly fills the pending fields, which take effect
// only at wl_output's done.
struct OutputListeners {
  // The place in the layout: xdg-output's logical position where there is
  // one (wl_output's may be in another unit on scaled outputs).
  static void Geometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                       const char*, int32_t) {
    auto* o = static_cast<Output*>(data);
    // With an xdg-output, its logical position wins and this one is dropped.
    if (!o->xdgOutput) o->pendingPosition = QPoint(x, y);
  }
  static void Mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    // Only the current mode counts; other advertised modes are skipped.
    if (flags & WL_OUTPUT_MODE_CURRENT) static_cast<Output*>(data)->pendingMode = QSize(width, height);
  }
  static void Done(void* data, wl_output*) {
    auto* o = static_cast<Output*>(data);
    o->owner->OutputDone(*o);
  }
  static void Scale(void* data, wl_output*, int32_t factor) {
    // A factor below 1 is taken as 1, so a reported 0 becomes 1.
    static_cast<Output*>(data)->pendingScale = std::max(1, factor);
  }
  static void Name(void* data, wl_output*, const char* name) {
    static_cast<Output*>(data)->pendingName = QString::fromUtf8(name);
  }
  static void Description(void*, wl_output*, const char*) {}

  // xdg-output: the logical position, and the name for outputs older than
  // version 4. Its `done` is deprecated from version 3 (wl_output.done
  // applies it).
  static void XdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    static_cast<Output*>(data)->pendingPosition = QPoint(x, y);
  }
  static void XdgSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
  // Before version 3 a move is told by xdg-output's own `done` alone.
  static void XdgDone(void* data, zxdg_output_v1*) {
    auto* o = static_cast<Output*>(data);
    // Only an output already through its first done; before that, OutputDone copies the pending
    // position itself.
    if (o->ready) o->position = o->pendingPosition;
  }
  static void XdgName(void* data, zxdg_output_v1*, const char* name) {
    auto* o = static_cast<Output*>(data);
    // xdg-output's name is used when wl_output has given none yet or is too old to send one; a
    // later wl_output Name still overwrites it.
    if (o->pendingName.isEmpty() || wl_output_get_version(o->proxy) < WL_OUTPUT_NAME_SINCE_VERSION)
      o->pendingName = QString::fromUtf8(name);
  }
  static void XdgDescription(void*, zxdg_output_v1*, const char*) {}
};

namespace {

const wl_registry_listener kRegistryListener = {&Connection::Global, &Connection::GlobalRemove};
const wl_output_listener kOutputListener = {&OutputListeners::Geometry, &OutputListeners::Mode,
                                            &OutputListeners::Done,     &OutputListeners::Scale,
                                            &OutputListeners::Name,     &OutputListeners::Description};
const zxdg_output_v1_listener kXdgOutputListener = {&OutputListeners::XdgPosition, &OutputListeners::XdgSize,
                                                    &OutputListeners::XdgDone, &OutputListeners::XdgName,
                                                    &OutputListeners::XdgDescription};

}  // namespace

Connection::Connection() = default;

Connection::~Connection() {
  delete notifier_;
  for (auto& o : outputs_) {
    if (o->xdgOutput) zxdg_output_v1_destroy(o->xdgOutput);
    // Release tells the compositor the output is no longer used; older versions can only drop the
    // proxy.
    if (wl_output_get_version(o->proxy) >= WL_OUTPUT_RELEASE_SINCE_VERSION) wl_output_release(o->proxy);
    else wl_output_destroy(o->proxy);
  }
  if (xdgOutputManager_) zxdg_output_manager_v1_destroy(xdgOutputManager_);
  if (seat_) wl_seat_destroy(seat_);
  if (shm_) wl_shm_destroy(shm_);
  if (layerShell_) {
    // Before version 3 there is no request to say so: the proxy just goes.
    if (layerShellVersion_ >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) zwlr_layer_shell_v1_destroy(layerShell_);
    else wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
  }
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_) {
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
}

bool Connection::Connect(const QString& display, std::string* error) {
  const QByteArray name = display.toLocal8Bit();
  // An empty name lets libwayland pick the display from the environment.
  display_ = wl_display_connect(name.isEmpty() ? nullptr : name.constData());
  if (!display_) {
    if (error) *error = "no Wayland compositor answers" + (name.isEmpty() ? std::string() : " at " + name.toStdString());
    return false;
  }
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // Globals, then the outputs' (and xdg-outputs') first description.
  if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
    if (error) *error = "the Wayland compositor ended the connection at once";
    return false;
  }
  notifier_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read);
  connect(notifier_, &QSocketNotifier::activated, this, &Connection::ReadEvents);
  // Events EGL read from the socket while swapping wait in our queue: handle
  // them before the event loop sleeps.
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
    connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &Connection::DispatchPending);
  return true;
}

void Connection::Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* self = static_cast<Connection*>(data);
  const std::string_view iface(interface);
  // Only the first global of each kind is bound and later ones are ignored; every output, though,
  // is added.
  if (iface == wl_compositor_interface.name && !self->compositor_) {
    self->compositor_ = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, kCompositorVersion)));
  } else if (iface == zwlr_layer_shell_v1_interface.name && !self->layerShell_) {
    self->layerShellVersion_ = std::min(version, kLayerShellVersion);
    self->layerShell_ = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, self->layerShellVersion_));
  } else if (iface == zxdg_output_manager_v1_interface.name && !self->xdgOutputManager_) {
    self->xdgOutputManager_ = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, kXdgOutputVersion)));
    // A manager announced after some outputs gives xdg-outputs to those already listed.
    for (auto& o : self->outputs_) self->WatchXdgOutput(*o);
  } else if (iface == wl_seat_interface.name && !self->seat_) {
    // The first seat: a desktop background answers one pointer and keyboard.
    self->seatGlobal_ = name;
    self->seatVersion_ = std::min(version, kSeatVersion);
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, self->seatVersion_));
    emit self->SeatAdded();
  } else if (iface == wl_shm_interface.name && !self->shm_) {
    // Bound at version 1 whatever the compositor offers.
    self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (iface == wl_output_interface.name) {
    self->AddOutput(name, version);
  }
}

void Connection::AddOutput(uint32_t global, uint32_t version) {
  auto o = std::make_unique<Output>();
  o->owner = this;
  o->global = global;
  o->proxy = static_cast<wl_output*>(
      wl_registry_bind(registry_, global, &wl_output_interface, std::min(version, kOutputVersion)));
  wl_output_add_listener(o->proxy, &kOutputListener, o.get());
  // Does nothing while the manager is unbound; Global catches this output up once it arrives.
  WatchXdgOutput(*o);
  outputs_.push_back(std::move(o));
}

void Connection::WatchXdgOutput(Output& output) {
  if (!xdgOutputManager_ || output.xdgOutput) return;
  output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputManager_, output.proxy);
  zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
}

void Connection::GlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto* self = static_cast<Connection*>(data);
  auto it = std::find_if(self->outputs_.begin(), self->outputs_.end(),
                         [name](const auto& o) { return o->global == name; });
  // Only outputs are handled here; the removal of any other global is ignored.
  if (it == self->outputs_.end()) return;
  // Taken out of the list before the signal, so receivers no longer find it, while the proxy still
  // lives for surfaces to let go of.
  std::unique_ptr<Output> gone = std::move(*it);
  self->outputs_.erase(it);
  const bool wasReady = gone->ready;
  // Surfaces on it are told first (they let go of the proxy), then it goes.
  gone->ready = false;
  // An output never through its first done was never announced, so its removal is silent.
  if (wasReady) emit self->OutputsChanged();
  if (gone->xdgOutput) zxdg_output_v1_destroy(gone->xdgOutput);
  if (wl_output_get_version(gone->proxy) >= WL_OUTPUT_RELEASE_SINCE_VERSION) wl_output_release(gone->proxy);
  else wl_output_destroy(gone->proxy);
}

void Connection::OutputDone(Output& output) {
  // The first done always counts as a change since `ready` is false; a later done that moves only
  // the position sets it without a signal.
  const bool changed = !output.ready || output.name != output.pendingName || output.mode != output.pendingMode ||
                       output.scale != output.pendingScale;
  output.name = output.pendingName;
  output.mode = output.pendingMode;
  output.scale = output.pendingScale;
  // A move alone changes no surface: it is only told (`status`).
  output.position = output.pendingPosition;
  output.ready = true;
  if (changed) emit OutputsChanged();
}

const Output* Connection::FindOutput(const wl_output* proxy) const {
  for (const auto& o : outputs_)
    if (o->proxy == proxy) return o.get();
  return nullptr;
}

void Connection::ReadEvents() {
  if (lost_) return;
  // The reading protocol that lets EGL read the same socket: only one reader
  // at a time, and what is already queued first.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return CheckError();
  }
  // Requests queued by the handlers go out before the blocking read, so the compositor can answer
  // them.
  wl_display_flush(display_);
  if (wl_display_read_events(display_) < 0) return CheckError();
  if (wl_display_dispatch_pending(display_) < 0) return CheckError();
  // Handlers may have queued new requests during dispatch.
  Flush();
}

void Connection::DispatchPending() {
  if (lost_ || !display_) return;
  if (wl_display_dispatch_pending(display_) < 0) return CheckError();
  Flush();
}

void Connection::Flush() {
  if (lost_ || !display_) return;
  // EAGAIN means the socket buffer is full, not that the connection failed; what is left stays
  // queued for the next flush.
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) CheckError();
}

bool Connection::Roundtrip() {
  if (lost_) return false;
  if (wl_display_roundtrip(display_) < 0) {
    CheckError();
    return false;
  }
  return true;
}

void Connection::CheckError() {
  // Only the first failure counts: Lost is emitted once however many calls fail.
  if (lost_) return;
  lost_ = true;
  // A dead socket stays readable, so the notifier is stopped from firing ReadEvents again.
  if (notifier_) notifier_->setEnabled(false);
  emit Lost();
}

}  // namespace mirevale::app::wayland
