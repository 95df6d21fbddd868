// The one log of a player or a command: what the device, the resource store,
// every scene object and the player itself have to say. Scene problems (a
// picture that does not decode, an effect that does not build, a program that
// does not link) are reported once per distinct text, however often they
// happen (a failing draw runs every frame); the player's own messages are said
// each time. Whoever makes the device (and so the scene on it) hands the log
// in, so everything ends at one sink.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mirevale::gfx {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  // Receives each message said; the default writes "mirevale: TEXT" to stderr
  // (with the level's priority in front when stderr is the systemd journal).
  using Sink = std::function<void(LogLevel, std::string_view)>;

  Log();
  explicit Log(Sink sink) : sink_(std::move(sink)) {}
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Records a problem of the scene or the device. Name the document item and
  // what failed, e.g. "picture common_res.dll 5: not a picture". Repeats of a
  // text are dropped.
  void Problem(std::string_view text, LogLevel level = LogLevel::Warning);
  // Says `text` every time (the player's own messages: each is an event).
  void Say(LogLevel level, std::string_view text);
  // Every distinct problem so far, in the order first reported.
  const std::vector<std::string>& Problems() const { return problems_; }
  // Whether any problem so far contains `part`.
  bool Mentions(std::string_view part) const;
  // Null keeps problems without writing them anywhere.
  void SetSink(Sink sink) { sink_ = std::move(sink); }

 private:
  Sink sink_;
  std::vector<std::string> problems_;
  std::set<std::string, std::less<>> seen_;
};

// The default sink's way of writing one message.
void WriteToStderr(LogLevel level, std::string_view text);

}  // namespace mirevale::gfx
