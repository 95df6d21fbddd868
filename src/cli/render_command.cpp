#include "cli/render_command.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stb/stb_image_write.h>

#include "cli/commands.h"
#include "cli/scene_input.h"
#include "gfx/gl_device.h"
#include "render/render_host.h"

namespace mirevale::cli {

namespace {

constexpr const char* kUsage =
    "mirevale render FILE|--demo [--size WxH] [--time T | --frames N [--fps F]] "
    "[--picture-position stretch|fit|fill] [--common-res DLL] -o OUT.png|OUT_DIR";

struct Options {
  std::string input;
  bool demo = false;
  int width = 1280, height = 720;
  std::optional<double> time;
  int frames = 0;
  double fps = 0;
  int position = 1;
  std::string commonRes;
  std::string out;
};

bool ParseSize(const std::string& s, int& w, int& h) {
  char x;
  char tail;
  return std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &tail) == 3 && (x == 'x' || x == 'X') && w > 0 && h > 0 &&
         w <= 16384 && h <= 16384;
}

std::optional<Options> Parse(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    const std::string* v = nullptr;
    if (a == "--demo") {
      o.demo = true;
    } else if (a == "--size") {
      if (!(v = next()) || !ParseSize(*v, o.width, o.height)) return std::nullopt;
    } else if (a == "--time") {
      if (!(v = next())) return std::nullopt;
      o.time = std::strtod(v->c_str(), nullptr);
      if (!std::isfinite(*o.time) || *o.time < 0) return std::nullopt;
    } else if (a == "--frames") {
      if (!(v = next()) || (o.frames = std::atoi(v->c_str())) <= 0) return std::nullopt;
    } else if (a == "--fps") {
      if (!(v = next()) || !((o.fps = std::strtod(v->c_str(), nullptr)) > 0) || o.fps > 1000) return std::nullopt;
    } else if (a == "--picture-position") {
      if (!(v = next())) return std::nullopt;
      if (*v == "stretch") o.position = 0;
      else if (*v == "fit") o.position = 1;
      else if (*v == "fill") o.position = 2;
      else return std::nullopt;
    } else if (a == "--common-res") {
      if (!(v = next())) return std::nullopt;
      o.commonRes = *v;
    } else if (a == "-o") {
      if (!(v = next())) return std::nullopt;
      o.out = *v;
    } else if (o.input.empty() && a[0] != '-') {
      o.input = a;
    } else {
      return std::nullopt;
    }
  }
  if (o.out.empty() || o.demo == !o.input.empty() || (o.time && o.frames)) return std::nullopt;
  return o;
}

bool WritePng(const std::string& path, gfx::Device& device, std::vector<uint32_t>& argb, std::vector<uint8_t>& rgba) {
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
  return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

}  // namespace

int Render(const std::vector<std::string>& args) {
  std::optional<Options> parsed = Parse(args);
  if (!parsed) {
    std::cerr << "usage: " << kUsage << "\n";
    return 2;
  }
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
  RenderHost host(*device);
  host.SetPicturePosition(o.position);
  try {
    host.Load(input.document, input.modules);
  } catch (const std::exception& e) {
    std::cerr << kWrongFormat << "\n" << (o.demo ? "demo" : o.input) << ": " << e.what() << "\n";
    return 1;
  }

  // Fixed steps from time 0: the player's 30 ms unless --fps says otherwise.
  const double step = o.fps > 0 ? 1.0 / o.fps : 0.030;
  std::vector<uint32_t> argb;
  std::vector<uint8_t> rgba;
  auto frame = [&](double t) {
    host.FrameMove(t);
    host.Render();
  };
  if (o.frames > 0) {
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    bool tty = isatty(STDERR_FILENO);
    for (int i = 0; i < o.frames; ++i) {
      frame(i * step);
      char name[32];
      std::snprintf(name, sizeof name, "frame_%05d.png", i);
      std::string path = (std::filesystem::path(o.out) / name).string();
      if (!WritePng(path, *device, argb, rgba)) {
        std::cerr << "cannot write " << path << "\n";
        return 1;
      }
      if (tty) std::cerr << "\rframe " << (i + 1) << " of " << o.frames << std::flush;
    }
    if (tty) std::cerr << "\n";
    return 0;
  }
  double t = o.time.value_or(0);
  long steps = long(std::floor(t / step + 1e-9));
  for (long k = 0; k < steps; ++k) frame(k * step);
  frame(t);
  if (!WritePng(o.out, *device, argb, rgba)) {
    std::cerr << "cannot write " << o.out << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mirevale::cli
