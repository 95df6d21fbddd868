// The effect program format: what parses, and the errors a bad program gets.
#include "gfx/effect_format.h"

#include <gtest/gtest.h>

#include <string>

namespace mirevale::gfx {
namespace {

// ParseEffect reads a byte span, so the text's characters are handed over as unsigned bytes along
// with their length. The span points into text, so text must stay alive for the whole call.
std::optional<EffectDesc> Parse(const std::string& text, std::string* error) {
  return ParseEffect({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}

// The program covers whole-line and trailing comments, a sampler line, two techniques (the first
// with two passes), and glsl blocks declared after the passes that name them and in a different
// order from their use.
TEST(EffectFormat, TechniquesPassesStatesAndCode) {
  std::string error;
  auto d = Parse(
      "# comment\n"
      "sampler Tex linear mirror\n"
      "technique Main\n"
      "  pass\n"
      "    blend srcalpha invsrcalpha\n"
      "    cull none\n"
      "    depth off   # trailing comment\n"
      "    fragment fs\n"
      "  pass\n"
      "    blend off\n"
      "    zwrite on\n"
      "    vertex vs\n"
      "    fragment fs\n"
      "technique Other\n"
      "  pass\n"
      "    fragment fs\n"
      "glsl fs\n"
      "void main() { o_color = vec4(1.0); }  # kept: code is not parsed\n"
      "end\n"
      "glsl vs\n"
      "void main() {}\n"
      "end\n",
      &error);
  ASSERT_TRUE(d) << error;
  ASSERT_EQ(d->techniques.size(), 2u);
  const auto& main = d->techniques[0];
  EXPECT_EQ(main.name, "Main");
  ASSERT_EQ(main.passes.size(), 2u);
  EXPECT_EQ(main.passes[0].alphaBlend, true);
  EXPECT_EQ(main.passes[0].srcBlend, Blend::SrcAlpha);
  EXPECT_EQ(main.passes[0].destBlend, Blend::InvSrcAlpha);
  EXPECT_EQ(main.passes[0].cull, Cull::None);
  EXPECT_EQ(main.passes[0].depthTest, false);
  // Pass 0 never says "zwrite", so depthWrite stays empty. Only pass 1 sets it.
  EXPECT_FALSE(main.passes[0].depthWrite.has_value());  // left as the device has it
  EXPECT_EQ(main.passes[1].alphaBlend, false);
  EXPECT_EQ(main.passes[1].vertex, "vs");
  ASSERT_EQ(d->samplers.size(), 1u);
  // "linear" becomes the sampler's minFilter and "mirror" its addressV.
  EXPECT_EQ(d->samplers[0].state.minFilter, Filter::Linear);
  EXPECT_EQ(d->samplers[0].state.addressV, Address::Mirror);
  // The code is kept exactly up to "end", including the '#' text and the final newline. Comment
  // stripping does not reach inside glsl blocks.
  EXPECT_EQ(d->FindShader("fs")->code,
            "void main() { o_color = vec4(1.0); }  # kept: code is not parsed\n");
}

// Each row gives a test name, a program, and a substring the error must contain. Some rows pin a
// "line N:" prefix and others only the wording.
struct BadCase {
  const char* name;
  const char* text;
  const char* message;
};
// Problems found on one statement carry its line number. Whole-program checks (no technique, no
// fragment, missing block, unended block) are matched only by their wording.
const BadCase kBad[] = {
    {"Empty", "", "no technique"},
    {"PassOutsideTechnique", "pass\n", "line 1: pass outside a technique"},
    {"StateOutsidePass", "technique T\ncull none\n", "line 2: 'cull' outside a pass"},
    {"UnknownStatement", "technique T\npass\nwobble on\n", "line 3: unknown statement"},
    {"UnknownBlend", "technique T\npass\nblend srcalpha twice\n", "unknown blend factor"},
    {"NoFragment", "technique T\npass\n", "has no fragment"},
    {"MissingBlock", "technique T\npass\nfragment fs\n", "no glsl block 'fs'"},
    {"UnendedBlock", "technique T\npass\nfragment fs\nglsl fs\nvoid main(){}\n", "has no end"},
    {"DuplicateBlock", "glsl a\nend\nglsl a\nend\n", "line 3: glsl block 'a' twice"},
    {"EmptyTechnique", "technique T\nglsl fs\nend\n", "technique 'T' has no pass"},
    {"BadSampler", "sampler S cubic wrap\n", "unknown filter"},
};

class EffectFormatErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(EffectFormatErrors, NameTheProblem) {
  std::string error;
  // A rejected program must both return no effect and explain itself through error.
  EXPECT_FALSE(Parse(GetParam().text, &error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// The empty prefix plus the name field give each case its test name, so every name must be a
// unique identifier.
INSTANTIATE_TEST_SUITE_P(, EffectFormatErrors, ::testing::ValuesIn(kBad),
                         [](const auto& i) { return std::string(i.param.name); });

// Three size limits are checked: seventy passless techniques exceed the technique cap, the input
// is one byte over kMaxEffectBytes, and a NUL byte is embedded in the text. The length 12 keeps
// the '\0', which building the string from a C string would drop.
TEST(EffectFormat, HostileSizesAreRefused) {
  std::string error;
  std::string many;
  for (int i = 0; i < 70; ++i) many += "technique T" + std::to_string(i) + "\n";
  EXPECT_FALSE(Parse(many, &error));
  EXPECT_NE(error.find("too many techniques"), std::string::npos);
  EXPECT_FALSE(Parse(std::string(kMaxEffectBytes + 1, ' '), &error));
  EXPECT_FALSE(Parse(std::string("technique T\0", 12), &error));
}

}  // namespace
}  // namespace mirevale::gfx
