// The player's own connection to the Wayland compositor, beside whatever
// platform Qt runs on: the globals it needs, the outputs as they come and go,
// and its socket read from the Qt event loop.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_output;
struct wl_seat;
struct wl_shm;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
class QSocketNotifier;

namespace mirevale::app::wayland {

class Connection;

// One wl_output as the compositor last described it (after its `done`).
struct Output {
  Connection* owner = nullptr;
  uint32_t global = 0;  // the registry's name for it
  wl_output* proxy = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  QString name;         // e.g. "DP-1"; empty until the compositor tells
  QSize mode;           // current mode, pixels
  int scale = 1;
  QPoint position;      // top left in the compositor's layout (logical units)
  bool ready = false;   // described at least once
  // Being described: applied at `done`.
  QString pendingName;
  QSize pendingMode;
  int pendingScale = 1;
  QPoint pendingPosition;
};

class Connection : public QObject {
  Q_OBJECT
 public:
  Connection();
  ~Connection() override;

  // Connects to `display` (a socket name or absolute path; empty:
  // WAYLAND_DISPLAY or the default) and learns the globals and outputs.
  // False with `error` when no compositor answers.
  bool Connect(const QString& display, std::string* error);

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  // Null when the compositor has no layer-shell.
  zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
  uint32_t layerShellVersion() const { return layerShellVersion_; }
  wl_seat* seat() const { return seat_; }
  // Shared memory, for the cursor's pictures.
  wl_shm* shm() const { return shm_; }
  uint32_t seatVersion() const { return seatVersion_; }
  // In the order the compositor announced them; only `ready` ones are described.
  const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
  const Output* FindOutput(const wl_output* proxy) const;

  // Sends what is queued. Errors show up as Lost.
  void Flush();
  // Dispatches what was read by others (EGL reads the socket too), then flushes.
  void DispatchPending();
  // Waits for the compositor to have handled everything sent so far.
  bool Roundtrip();
  bool lost() const { return lost_; }

 signals:
  // An output came, went, or changed its mode, scale or name.
  void OutputsChanged();
  // A seat appeared (input can be set up).
  void SeatAdded();
  // The compositor went away or ended the connection; nothing works any more.
  void Lost();

 public:
  // The registry's listener.
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, uint32_t name);

 private:
  void AddOutput(uint32_t global, uint32_t version);
  void WatchXdgOutput(Output& output);
  void ReadEvents();
  void CheckError();

  friend struct OutputListeners;
  void OutputDone(Output& output);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  uint32_t layerShellVersion_ = 0;
  zxdg_output_manager_v1* xdgOutputManager_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_shm* shm_ = nullptr;
  uint32_t seatGlobal_ = 0;
  uint32_t seatVersion_ = 0;
  std::vector<std::unique_ptr<Output>> outputs_;
  QSocketNotifier* notifier_ = nullptr;
  bool lost_ = false;
};

}  // namespace mirevale::app::wayland
