#include "cli/render_command.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <stb/stb_image_write.h>

#include "cli/arguments.h"
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/option_parser.h"
#include "cli/scene_input.h"
#include "archive/source.h"
#include "gfx/gl_device.h"
#include "render/render_host.h"

namespace mirevale::cli {

namespace {

// Clocks show this local time at scene time 0 (the hands' classic resting
// place), so a picture never depends on when it was rendered.
constexpr int kDefaultClock = 10 * 3600 + 10 * 60;

// Seconds after midnight from "HH:MM:SS" (or "HH:MM").
std::optional<int> ParseClock(const std::string& text) {
  int h = 0, m = 0, sec = 0, used = 0;
  int fields = std::sscanf(text.c_str(), "%2d:%2d%n:%2d%n", &h, &m, &used, &sec, &used);
  if (fields < 2 || size_t(used) != text.size() || h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59)
    return std::nullopt;
  return h * 3600 + m * 60 + sec;
}

// What the clocks read while rendering: the start time plus the scene time.
struct RenderClock {
  int start = kDefaultClock;
  double sceneTime = 0;
};

bool RenderClockTime(const RenderClock& clock, std::tm* out) {
  long s = (clock.start + long(std::floor(clock.sceneTime))) % 86400;
  *out = std::tm{};
  out->tm_hour = int(s / 3600);
  out->tm_min = int(s / 60 % 60);
  out->tm_sec = int(s % 60);
  return true;
}

struct Options {
  std::string input;
  bool demo = false;
  int width = 1280, height = 720;
  std::optional<double> time;
  int frames = 0;
  double fps = 0;
  int position = 1;
  int clock = kDefaultClock;
  std::string commonRes;
  std::string out;
};

// Options, or nothing with *error saying what is wrong (empty: show the usage).
std::optional<Options> Parse(const std::vector<std::string>& args, std::string* error) {
  std::optional<ParsedArgs> parsed = ParseArgs(*FindCommand("render"), args, error);
  if (!parsed) return std::nullopt;
  const ParsedArgs& p = *parsed;
  Options o;
  o.demo = p.Has("--demo");
  if (!p.operands.empty()) o.input = p.operands[0];
  std::string why;
  if (p.Has("--size")) {
    std::optional<Size> size = ParseSize(p.Value("--size"), &why);
    if (!size) {
      *error = "--size: " + why;
      return std::nullopt;
    }
    o.width = size->width;
    o.height = size->height;
  }
  if (p.Has("--time") && !(o.time = ParseNumber(p.Value("--time"), 0, kMaxSeconds, &why))) {
    *error = "--time: " + why + " seconds";
    return std::nullopt;
  }
  if (p.Has("--frames")) {
    std::optional<long> n = ParseCount(p.Value("--frames"), kMaxFrames, &why);
    if (!n) {
      *error = "--frames: " + why;
      return std::nullopt;
    }
    o.frames = int(*n);
  }
  if (p.Has("--fps")) {
    const std::string v = p.Value("--fps");
    std::optional<double> fps = ParseNumber(v, 0, 1000, &why);
    if (!fps || *fps == 0) {
      *error = "--fps: " + (fps ? "\"" + v + "\" is not a number above 0 and up to 1000" : why);
      return std::nullopt;
    }
    o.fps = *fps;
  }
  if (p.Has("--picture-position")) {
    const std::string v = p.Value("--picture-position");
    if (v == "stretch") o.position = 0;
    else if (v == "fit") o.position = 1;
    else if (v == "fill") o.position = 2;
    else {
      *error = "--picture-position is stretch, fit or fill, not \"" + v + "\"";
      return std::nullopt;
    }
  }
  if (p.Has("--clock")) {
    std::optional<int> clock = ParseClock(p.Value("--clock"));
    if (!clock) {
      *error = "--clock is a time of day HH:MM:SS (00:00:00 to 23:59:59), not \"" + p.Value("--clock") + "\"";
      return std::nullopt;
    }
    o.clock = *clock;
  }
  o.commonRes = p.Value("--common-res");
  o.out = p.Value("-o");
  if (o.out.empty()) {
    *error = "-o is missing: where should the picture go?";
    return std::nullopt;
  }
  if (o.demo == !o.input.empty()) {
    *error = o.demo ? "FILE and --demo: render one or the other" : "FILE or --demo is missing";
    return std::nullopt;
  }
  if (o.time && o.frames) {
    *error = "--time and --frames: one or the other";
    return std::nullopt;
  }
  return o;
}

// The PNG goes through our own checked writes: a full disk or a file size
// limit must fail the command, not leave a cut-off picture behind.
// The three buffers are the caller's, kept from frame to frame.
bool WritePng(const std::string& path, gfx::Device& device, std::vector<uint32_t>& argb, std::vector<uint8_t>& rgba,
              std::vector<uint8_t>& png, std::string* error) {
  device.ReadPixels(&argb);
  int w = device.BackBufferWidth(), h = device.BackBufferHeight();
  rgba.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < argb.size(); ++i) {
    uint32_t p = argb[i];
    rgba[4 * i + 0] = uint8_t(p >> 16);
    rgba[4 * i + 1] = uint8_t(p >> 8);
    rgba[4 * i + 2] = uint8_t(p);
    rgba[4 * i + 3] = 255;  // the back buffer's alpha is never written: the picture is opaque
  }
  png.clear();
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  if (!stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4)) {
    *error = "cannot encode the picture for \"" + path + "\"";
    return false;
  }
  try {
    WriteFileBytes(path, png);
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  return true;
}

}  // namespace

int Render(const std::vector<std::string>& args) {
  std::string why;
  std::optional<Options> parsed = Parse(args, &why);
  if (!parsed) return UsageError(*FindCommand("render"), why);
  const Options& o = *parsed;
  SceneInput input;
  std::string error, warning;
  if (!LoadSceneInput(o.demo ? "" : o.input, o.commonRes, input, &error, &warning)) {
    std::cerr << error << "\n";
    return 1;
  }
  if (!warning.empty()) std::cerr << "warning: " << warning << " (using the built-in resources)\n";
  std::unique_ptr<gfx::Device> device = gfx::CreateHeadlessDevice(o.width, o.height, &error, gfx::Format::X8R8G8B8);
  if (!device) {
    std::cerr << "cannot create the graphics device: " << error << "\n";
    return 1;
  }
  RenderClock clock{o.clock, 0};
  RenderHost host(*device);
  host.context().localTime = [&clock](std::tm* out) { return RenderClockTime(clock, out); };
  host.SetPicturePosition(o.position);
  try {
    host.Load(input.document, input.Modules(host.log()));
  } catch (const std::exception& e) {
    std::cerr << kWrongFormat << "\n" << (o.demo ? "demo" : o.input) << ": " << e.what() << "\n";
    return 1;
  }
  // The scene holds its own copy of all it uses: the file's bytes as read would
  // be a second one for the whole render.
  input.document = {};
  std::vector<uint8_t>().swap(input.storage);

  // Fixed steps from time 0: the player's 30 ms unless --fps says otherwise.
  const double step = o.fps > 0 ? 1.0 / o.fps : 0.030;
  std::vector<uint32_t> argb;
  std::vector<uint8_t> rgba, png;
  auto frame = [&](double t) {
    clock.sceneTime = t;
    host.FrameMove(t);
    host.Render();
    // Hands each step's commands to the driver, which otherwise queues every
    // step of a long run in memory until the picture is read.
    device->Present();
  };
  const bool tty = isatty(STDERR_FILENO);
  if (o.frames > 0) {
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    for (int i = 0; i < o.frames; ++i) {
      frame(i * step);
      char name[32];
      std::snprintf(name, sizeof name, "frame_%05d.png", i);
      std::string path = (std::filesystem::path(o.out) / name).string();
      if (!WritePng(path, *device, argb, rgba, png, &error)) {
        if (tty) std::cerr << "\n";
        std::cerr << "mirevale render: " << error << "\n";
        return 1;
      }
      if (tty) std::cerr << "\rframe " << (i + 1) << " of " << o.frames << std::flush;
    }
    if (tty) std::cerr << "\n";
    return 0;
  }
  double t = o.time.value_or(0);
  long steps = long(std::floor(t / step + 1e-9));
  // The scene is what its moves make it: the steps up to the last seconds
  // before T are moved without being drawn (a drawing would only be thrown
  // away). The last seconds are drawn, for whatever keeps a picture from one
  // frame to the next.
  // A layer that moves as it is drawn (falling code) is drawn at every step.
  double drawnSeconds = 2.0;
  for (const auto& slide : host.slideShow()->slides)
    if (slide && slide->layer && slide->layer->MovesWhenDrawn()) drawnSeconds = t;
  auto move = [&](double at) {
    clock.sceneTime = at;
    host.FrameMove(at);
  };
  constexpr long kProgressEvery = 500;
  const auto started = std::chrono::steady_clock::now();
  for (long k = 0; k < steps; ++k) {
    if (k * step < t - drawnSeconds) move(k * step);
    else frame(k * step);
    if (tty && steps >= kProgressEvery && k % kProgressEvery == 0 && k > 0) {
      double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      std::cerr << "\rstep " << k << " of " << steps << ", about " << long(spent / double(k) * double(steps - k) + 0.5)
                << " s to go   " << std::flush;
    }
  }
  if (tty && steps >= kProgressEvery) std::cerr << "\rstep " << steps << " of " << steps << "                 \n";
  frame(t);
  if (!WritePng(o.out, *device, argb, rgba, png, &error)) {
    std::cerr << "mirevale render: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mirevale::cli
