// The problem log shared by the device, the resource store and every scene
// object: a picture that does not decode, an effect that does not build, a
// program that does not link. Each distinct text is reported once, however
// often it happens (a failing draw runs every frame).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mirevale::gfx {

class Log {
 public:
  // Receives each new problem once; the default writes "mirevale: TEXT" to stderr.
  using Sink = std::function<void(std::string_view)>;

  Log();
  explicit Log(Sink sink) : sink_(std::move(sink)) {}

  // Records a problem. Name the document item and what failed, e.g.
  // "picture common_res.dll 5: not a picture". Repeats of a text are dropped.
  void Problem(std::string_view text);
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

}  // namespace mirevale::gfx
