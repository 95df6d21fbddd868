#include "app/app_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>
#include <cstring>
#include <iostream>

#include "app/gl_scene_host.h"
#include "app/control/control_channel.h"
#include "app/player.h"
#include "cli/arguments.h"

namespace mirevale::app {

namespace {

constexpr int kAutorunDelayMs = 5000;   // lets the desktop settle at log-in
constexpr int kEarlierPlayerMs = 400;   // lets a player that was asked to close go

}  // namespace

int RunPlayer(int argc, char** argv, const std::string& program) {
  // The whole argument list "-d", compared byte-wise: the autostart entry's
  // way of saying that the desktop is still coming up.
  const bool atLogin = argc == 2 && std::strcmp(argv[1], "-d") == 0;
  if (atLogin) QThread::msleep(kAutorunDelayMs);

  PlayerOptions options;
  std::string commonRes;
  options.program = program;
  options.atLogin = atLogin;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-d") continue;
    if (a == "--window") {
      options.desktop = false;
    } else if (a == "--size" && i + 1 < argc) {
      std::string why;
      std::optional<cli::Size> size = cli::ParseSize(argv[++i], &why);
      if (!size) {
        std::cerr << "mirevale: --size: " << why << "\n";
        return 2;
      }
      options.windowSize = QSize(size->width, size->height);
    } else if (a == "--common-res" && i + 1 < argc) {
      commonRes = argv[++i];
    } else if (a.starts_with('-') || !options.file.empty()) {
      std::cerr << "mirevale: unknown argument \"" << a << "\" (see mirevale --help)\n";
      return 2;
    } else {
      options.file = a;
    }
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::cerr << "mirevale: no display to play on (DISPLAY is not set)\n";
    return 1;
  }

  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName("mirevale");

  // One player per user: ask a running one to close and give it time to go.
  const QString socketPath = ControlSocketPath();
  if (SendControlRequest(socketPath, ControlRequest::Quit) == SendResult::Delivered)
    QThread::msleep(kEarlierPlayerMs);

  Player player(options, std::make_unique<GlSceneHost>(commonRes));
  ControlServer control;
  if (!control.Listen(socketPath))
    std::cerr << "mirevale: cannot listen for control commands; stop, resume and quit will not reach this player\n";
  control.SetStatusText([&player] { return player.StatusText(); });
  QObject::connect(&control, &ControlServer::Requested, &player, [&player](ControlRequest r) {
    switch (r) {
      case ControlRequest::Quit: player.Quit(); break;
      case ControlRequest::Stop: player.Stop(); break;
      case ControlRequest::Resume: player.Resume(); break;
      case ControlRequest::Status: break;  // answered by the channel itself
    }
  });
  QObject::connect(&player, &Player::Finished, &app, [&control](int code) {
    control.Close();
    QCoreApplication::exit(code);
  });

  if (int failed = player.Start()) return failed;
  return app.exec();
}

int RunControl(const std::string& request, int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::optional<ControlRequest> r = ParseControlRequest(QByteArray::fromStdString(request + "\n"));
  if (!r) return 2;
  QByteArray reply;
  switch (SendControlRequest(ControlSocketPath(), *r, 2000, &reply)) {
    case SendResult::Delivered:
      std::cout << reply.toStdString() << std::flush;
      return 0;
    case SendResult::Refused:
      std::cerr << "mirevale: the control socket belongs to another user; nothing sent\n";
      return 1;
    case SendResult::NoPlayer: break;
  }
  std::cerr << "mirevale: no player is running\n";
  return 1;
}

}  // namespace mirevale::app
