/*
 * Turns effect program text into an EffectDesc in one pass over its lines, then checks that every
 * technique has passes and that every pass names glsl blocks that exist. Words splits each line.
 * Technique, pass, sampler and glsl lines open new entries, and any other statement edits the last
 * pass of the last technique, so the order of lines matters. While a glsl block is open, lines are
 * copied raw instead of parsed, until a lone "end". Parsing stops at the first problem, and fail
 * reports its line.
 */
#include "gfx/effect_format.h"

#include <iterator>
#include <sstream>
#include <string_view>

namespace mirevale::gfx {
namespace {

// Splits on spaces, tabs and carriage returns, so CRLF text parses like LF text. A '#' starts a
// comment only at the start of a word: "a#b" stays one word, while "blend off # x" gives two
// words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    w.push_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

struct BlendName {
  std::string_view name;
  Blend blend;
};
// ParseBlend searches this table linearly; the static_assert below fails the build if a Blend
// enumerator is added without a name here.
constexpr BlendName kBlends[] = {
    {"zero", Blend::Zero},         {"one", Blend::One},
    {"srcalpha", Blend::SrcAlpha}, {"invsrcalpha", Blend::InvSrcAlpha},
    {"srccolor", Blend::SrcColor}, {"invsrccolor", Blend::InvSrcColor},
    {"destcolor", Blend::DestColor},
};
static_assert(std::size(kBlends) == size_t(Blend::kCount), "every blend needs its name");

std::optional<Blend> ParseBlend(std::string_view s) {
  for (const BlendName& b : kBlends)
    if (b.name == s) return b.blend;
  return std::nullopt;
}

std::optional<bool> ParseOnOff(std::string_view s) {
  if (s == "on") return true;
  if (s == "off") return false;
  return std::nullopt;
}

}  // namespace

bool Opaque(const EffectTechniqueDesc& technique) {
  for (const EffectPassDesc& p : technique.passes)
    if (!p.alphaBlend.has_value() || *p.alphaBlend) return false;
  return true;
}

const EffectShaderDesc* EffectDesc::FindShader(std::string_view name) const {
  for (const EffectShaderDesc& s : shaders)
    if (s.name == name) return &s;
  return nullptr;
}

std::optional<EffectDesc> ParseEffect(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](size_t line, const std::string& what) -> std::optional<EffectDesc> {
    if (error) *error = "effect line " + std::to_string(line) + ": " + what;
    return std::nullopt;
  };
  if (bytes.size() > kMaxEffectBytes) return fail(0, "program larger than 1 MiB");
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EffectDesc d;
  EffectShaderDesc* glsl = nullptr;  // inside a glsl block
  size_t lineNo = 0, pos = 0;
  // pos moves one past each newline, so text ending in '\n' yields no extra empty line, and the
  // last line needs no newline.
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    // A NUL byte anywhere in a line rejects the whole program, inside glsl blocks too.
    if (line.find('\0') != std::string_view::npos) return fail(lineNo, "NUL byte");
    std::vector<std::string_view> w = Words(line);
    // Inside a block the raw line is appended with its indentation and any '#' text. Words is used
    // here only to spot the closing "end", which may be indented or followed by a '#' comment.
    if (glsl) {
      if (w.size() == 1 && w[0] == "end") {
        glsl = nullptr;
      } else {
        glsl->code.append(line);
        glsl->code += '\n';
      }
      continue;
    }
    if (w.empty()) continue;
    std::string_view key = w[0];
    if (key == "technique") {
      if (w.size() != 2) return fail(lineNo, "technique needs a name");
      if (d.techniques.size() >= kMaxEffectTechniques) return fail(lineNo, "too many techniques");
      d.techniques.push_back({std::string(w[1]), {}});
    } else if (key == "pass") {
      if (d.techniques.empty()) return fail(lineNo, "pass outside a technique");
      if (d.techniques.back().passes.size() >= kMaxEffectPasses)
        return fail(lineNo, "too many passes");
      d.techniques.back().passes.emplace_back();
    } else if (key == "sampler") {
      if (w.size() != 4) return fail(lineNo, "sampler needs a name, a filter and an address mode");
      // The filter sets both min and mag, and the address mode sets both U and V; other sampler
      // fields keep SamplerState's defaults.
      EffectSamplerDesc s{std::string(w[1]), {}};
      if (w[2] == "point") {
        s.state.minFilter = s.state.magFilter = Filter::Point;
      } else if (w[2] == "linear") {
        s.state.minFilter = s.state.magFilter = Filter::Linear;
      } else {
        return fail(lineNo, "unknown filter '" + std::string(w[2]) + "'");
      }
      if (w[3] == "wrap") {
        s.state.addressU = s.state.addressV = Address::Wrap;
      } else if (w[3] == "mirror") {
        s.state.addressU = s.state.addressV = Address::Mirror;
      } else if (w[3] == "clamp") {
        s.state.addressU = s.state.addressV = Address::Clamp;
      } else {
        return fail(lineNo, "unknown address mode '" + std::string(w[3]) + "'");
      }
      d.samplers.push_back(std::move(s));
    } else if (key == "glsl") {
      if (w.size() != 2) return fail(lineNo, "glsl needs a name");
      if (d.FindShader(w[1])) return fail(lineNo, "glsl block '" + std::string(w[1]) + "' twice");
      d.shaders.push_back({std::string(w[1]), {}});
      // This pointer into d.shaders stays valid because no other line can append a shader until
      // this block's end is read.
      glsl = &d.shaders.back();
    } else {
      // Pass states.
      if (d.techniques.empty() || d.techniques.back().passes.empty())
        return fail(lineNo, "'" + std::string(key) + "' outside a pass");
      // Statements apply to the latest pass, and a repeated statement overwrites the earlier
      // value.
      EffectPassDesc& p = d.techniques.back().passes.back();
      // A "blend" with any other word count, or with one word other than "off", falls through to
      // the unknown-statement error.
      if (key == "blend" && w.size() == 2 && w[1] == "off") {
        p.alphaBlend = false;
      } else if (key == "blend" && w.size() == 3) {
        auto s = ParseBlend(w[1]), t = ParseBlend(w[2]);
        if (!s || !t) return fail(lineNo, "unknown blend factor");
        p.alphaBlend = true;
        p.srcBlend = *s;
        p.destBlend = *t;
      } else if (key == "cull" && w.size() == 2) {
        if (w[1] == "none") p.cull = Cull::None;
        else if (w[1] == "cw") p.cull = Cull::Clockwise;
        else if (w[1] == "ccw") p.cull = Cull::CounterClockwise;
        else return fail(lineNo, "unknown cull mode");
      } else if ((key == "depth" || key == "zwrite") && w.size() == 2) {
        // The conditional below chooses which member is assigned, so depth and zwrite share one
        // parse.
        auto v = ParseOnOff(w[1]);
        if (!v) return fail(lineNo, "expected on or off");
        (key == "depth" ? p.depthTest : p.depthWrite) = *v;
      } else if ((key == "vertex" || key == "fragment") && w.size() == 2) {
        (key == "vertex" ? p.vertex : p.fragment) = std::string(w[1]);
      } else {
        return fail(lineNo, "unknown statement '" + std::string(key) + "'");
      }
    }
  }
  // Reference checks run only after the whole text is read, so glsl blocks may come after the
  // passes that name them; these errors carry the last line number.
  if (glsl) return fail(lineNo, "glsl block '" + glsl->name + "' has no end");
  if (d.techniques.empty()) return fail(lineNo, "no technique");
  for (const EffectTechniqueDesc& t : d.techniques) {
    if (t.passes.empty()) return fail(lineNo, "technique '" + t.name + "' has no pass");
    for (const EffectPassDesc& p : t.passes) {
      if (p.fragment.empty()) return fail(lineNo, "a pass of '" + t.name + "' has no fragment");
      if (!d.FindShader(p.fragment)) return fail(lineNo, "no glsl block '" + p.fragment + "'");
      if (!p.vertex.empty() && !d.FindShader(p.vertex))
        return fail(lineNo, "no glsl block '" + p.vertex + "'");
    }
  }
  return d;
}

}  // namespace mirevale::gfx
