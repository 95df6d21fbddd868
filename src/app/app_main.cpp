#include "app/app_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>
#include <cstring>
#include <iostream>

#include "app/commands.h"
#include "app/control/control_channel.h"
#include "app/desktop/desktop_choice.h"
#include "app/gl_scene_host.h"
#include "app/player.h"
#include "app/player_log.h"
#include "app/ui/program_icon.h"
#include "app/wayland/exit_sentinel.h"
#include "app/wayland/wayland_surfaces.h"
#include "cli/arguments.h"
#include "cli/command_table.h"
#include "cli/option_parser.h"
#include "sound/music_player.h"

namespace mirevale::app {

namespace {

constexpr int kAutorunDelayMs = 5000;   // lets the desktop settle at log-in
constexpr int kEarlierPlayerMs = 400;   // lets a player that was asked to close go

// "--desktop x11" or "--desktop=x11"; MIREVALE_DESKTOP otherwise. False (and
// said why) for a value that names neither way.
bool ForcedDesktop(const std::string& option, std::optional<DesktopKind>* forced) {
  std::string from = "--desktop";
  std::string value = option;
  if (value.empty()) {
    value = qEnvironmentVariable(kDesktopVariable).toStdString();
    from = kDesktopVariable;
  }
  if (value.empty()) return true;
  *forced = ParseDesktopKind(value);
  if (*forced) return true;
  Say(gfx::LogLevel::Error, from + ": \"" + value + "\" is neither x11 nor wayland");
  return false;
}

}  // namespace

int RunPlayer(int argc, char** argv, const std::string& program, bool lastScene) {
  // The whole argument list "-d", compared byte-wise: the autostart entry's
  // way of saying that the desktop is still coming up.
  const bool atLogin = argc == 2 && std::strcmp(argv[1], "-d") == 0;
  const cli::CommandSpec& play = *cli::FindCommand(cli::kPlayCommand);
  std::string error;
  std::optional<cli::ParsedArgs> parsed =
      lastScene ? cli::ParsedArgs{} : cli::ParseArgs(play, std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!parsed) return cli::UsageError(play, error);

  PlayerOptions options;
  options.program = program;
  options.atLogin = atLogin;
  options.lastScene = atLogin || lastScene;
  options.desktop = !parsed->Has("--window");
  if (parsed->Has("--size")) {
    std::optional<cli::Size> size = cli::ParseSize(parsed->Value("--size"), &error);
    if (!size) return cli::UsageError(play, "--size: " + error);
    options.windowSize = QSize(size->width, size->height);
  }
  const std::string commonRes = parsed->Value("--common-res");
  if (!parsed->operands.empty()) options.file = parsed->operands[0];
  std::string desktopOption = parsed->Value("--desktop");
  if (parsed->Has("--desktop") && desktopOption.empty()) desktopOption = "(nothing)";
  std::optional<DesktopKind> forced;
  if (!ForcedDesktop(desktopOption, &forced)) return 2;
  if (atLogin) QThread::msleep(kAutorunDelayMs);

  // The way to the desktop. Qt follows it: the X11 desktop window needs Qt on
  // X11 (xcb), even on a Wayland session without layer-shell, where it runs
  // through XWayland. Beside layer surfaces, Qt's own windows (settings
  // window, tray) are ordinary Wayland windows, through XWayland where Qt's
  // Wayland platform is missing; a platform the user set is kept.
  std::optional<DesktopKind> kind;
  if (options.desktop) {
    kind = ChooseDesktop(forced, {WaylandLayerShellAvailable, X11DisplayAvailable});
    if (!kind) {
      Say(gfx::LogLevel::Error, kNoDesktop);
      return 1;
    }
  } else {
    // An ordinary window goes wherever Qt finds a display, unless forced.
    kind = forced;
    if (!kind && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      Say(gfx::LogLevel::Error, "no display to play on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
      return 1;
    }
  }
  if (kind == DesktopKind::kX11) qputenv("QT_QPA_PLATFORM", "xcb");
  else if (kind == DesktopKind::kWayland && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");

  // Qt's Wayland platform ends the process with _exit() when the compositor
  // goes: a sentinel, forked before any thread, removes what the run left.
  if (kind == DesktopKind::kWayland) StartExitSentinel();

  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName("mirevale");
  // Ties the windows to the menu entry, whose icon desktops then show for them.
  QGuiApplication::setDesktopFileName(MIREVALE_APP_ID);
  QApplication::setWindowIcon(ProgramIcon());

  // One player per user: ask a running one to close and give it time to go.
  const QString socketPath = ControlSocketPath();
  if (SendControlRequest(socketPath, ControlRequest::Quit) == SendResult::Delivered)
    QThread::msleep(kEarlierPlayerMs);

  // Music folders of players that were killed before they could remove them.
  PrivateRunDirectory::RemoveLeftovers();
  std::unique_ptr<SceneSurfaces> surfaces;
  if (options.desktop && kind == DesktopKind::kWayland) surfaces = std::make_unique<wayland::WaylandSurfaces>();
  Player player(options, std::make_unique<GlSceneHost>(commonRes), std::move(surfaces));
  ControlServer control;
  if (!control.Listen(socketPath))
    Say(gfx::LogLevel::Warning, "cannot listen for control commands; stop, resume and quit will not reach this player");
  control.SetStatusText([&player] { return player.StatusText(); });
  QObject::connect(&control, &ControlServer::Requested, &player, [&player](ControlRequest r) {
    switch (r) {
      case ControlRequest::Quit: player.Quit(); break;
      case ControlRequest::Stop: player.Stop(); break;
      case ControlRequest::Resume: player.Resume(); break;
      case ControlRequest::Status: break;  // answered by the channel itself
      case ControlRequest::Settings: player.RunCommand(kCmdSettings); break;
    }
  });
  QObject::connect(&player, &Player::Finished, &app, [&control](int code) {
    control.Close();
    QCoreApplication::exit(code);
  });

  if (int failed = player.Start()) return failed;
  return app.exec();
}

int RunSettings(int argc, char** argv, const std::string& program) {
  {
    QCoreApplication app(argc, argv);
    switch (SendControlRequest(ControlSocketPath(), ControlRequest::Settings)) {
      case SendResult::Delivered: return 0;
      case SendResult::Refused:
        std::cerr << "mirevale: the control socket belongs to another user; nothing sent\n";
        return 1;
      case SendResult::NoPlayer: break;
    }
  }
  return RunPlayer(argc, argv, program, true);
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
