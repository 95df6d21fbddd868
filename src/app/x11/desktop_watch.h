// What decides whether anyone can see the player: the windows stacked over its
// own, the screen saver, and the monitors. Read from the X server over a
// connection of its own, woken only when the server reports a change.
#pragma once

#include <QObject>
#include <QTimer>
#include <vector>

class QSocketNotifier;
struct _XDisplay;

namespace mirevale::app {

class DesktopWatch : public QObject {
  Q_OBJECT
 public:
  explicit DesktopWatch(QObject* parent = nullptr);
  ~DesktopWatch() override;

  // Connects to the X server of $DISPLAY; false off X11, and then nothing is
  // ever reported as covered or saving.
  bool Open();

  // True when every window of `windows` (X ids) is mapped and hidden entirely
  // behind the windows stacked above it. An empty list is not covered.
  bool Covered(const std::vector<unsigned long>& windows);
  // The X screen saver is running.
  bool SaverRunning();

 signals:
  // Windows were mapped, moved, restacked or closed, the screen saver came or
  // went, or the monitors changed. Bursts (a window dragged) come as one.
  void Changed();

 private:
  void ReadEvents();
  // Monitors a client defines (xrandr --setmonitor) change without any event:
  // their list is compared once a second, one round trip.
  void CompareMonitors();
  // Events Xlib queued while waiting for a reply never wake the notifier.
  void ReadQueuedLater();

  _XDisplay* display_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
  QTimer settle_;
  QTimer monitorPoll_;
  QByteArray monitors_;
  int saverEvent_ = -1;
  int randrEvent_ = -1;
};

}  // namespace mirevale::app
