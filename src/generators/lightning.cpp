/*
 * Runs the lightning generator over a flash cycle. SetUp resolves pictures and the effect, builds
 * the first bolt and draws a pause and a delay. Each Update advances the cycle clock in
 * milliseconds, starts a new cycle with a new bolt when the clock runs past the cycle's end, and
 * refills three quad meshes through MeshWriter. MeshWriter walks the bolt and its branches,
 * writing core strips and caps to mesh 0, glow strips to mesh 1 and end spots to mesh 2, each
 * coloured by its node's flash brightness. Draw composites the glow onto the layer through an
 * off-screen target by blend mode, then draws the core over it.
 */
#include "generators/lightning.h"

#include <cstring>

#include "generators/particles_obj.h"
#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/math.h"
#include "params/param_io.h"
#include "scene/layer.h"
#include "scene/random.h"
#include "scene/scene_context.h"

namespace mirevale {

void DS_LightningGN::Visit(Archive& ar, uint32_t) {
  Store(ar, "coreWidth", coreWidth);
  Store(ar, "generations", generations);
  StoreNotify(ar, "jitter", jitter);
  Store(ar, "boltSeed", boltSeed);
  StoreNotify(ar, "branchLength", branchLength);
  StoreNotify(ar, "branchAngle", branchAngle);
  StoreNotify(ar, "taper", taper);
  Store(ar, "branchesLevel1", branchesLevel1);
  Store(ar, "branchesLevel2", branchesLevel2);
  Store(ar, "branchesLevel3", branchesLevel3);
  Store(ar, "growTime", growTime);
  Store(ar, "fadeTime", fadeTime);
  Store(ar, "holdTime", holdTime);
  Store(ar, "pauseMin", pauseMin);
  Store(ar, "pauseMax", pauseMax);
  Store(ar, "delayMin", delayMin);
  Store(ar, "delayMax", delayMax);
  StoreNotify(ar, "flicker", flicker);
  Store(ar, "glowWidth", glowWidth);
  Store(ar, "freeRandom", freeRandom);
  VisitBase<DS_StringGenerator>(ar, this);
}

namespace {

// Clamps to 0..255, rounding to nearest: 0.5 gives 0.5 * 255 + 0.5 = 128, anything at or above 1
// gives 255, and zero or below gives 0.
uint8_t ChannelByte(float v) {
  if (v >= 1) return 255;
  if (v <= 0) return 0;
  return uint8_t(v * 255 + 0.5f);
}

// The colour with its alpha scaled by a brightness; red is the lowest byte.
uint32_t FlashColor(const DS_GeneratorColor& c, float brightness) {
  // Red is read from the low byte but written to bits 16..23, so the result is 0xAARRGGBB. The
  // colour channels come through unchanged and only alpha is scaled: alpha 255 at brightness 0.5
  // gives 128.
  uint32_t rgb = c.color.value;
  uint32_t r = ChannelByte(float(rgb & 0xFF) / 255.0f);
  uint32_t g = ChannelByte(float((rgb >> 8) & 0xFF) / 255.0f);
  uint32_t b = ChannelByte(float((rgb >> 16) & 0xFF) / 255.0f);
  uint32_t a = ChannelByte(float(c.Alpha()) / 255.0f * brightness);
  return a << 24 | r << 16 | g << 8 | b;
}

// Unit normal of p to q in the xy plane, the direction turned a quarter turn: p (0,0) and q (2,0)
// give (0,1,0). Coincident points give the zero vector rather than a division by zero, so that
// segment's quads collapse.
Vec3 Across(Vec3 p, Vec3 q) {
  Vec3 d = q - p;
  float len = Length(d);
  return len > 0 ? Vec3{-d.y / len, d.x / len, 0} : Vec3{};
}

// Writes the quads of one bolt and, recursively, of its branches.
class MeshWriter {
 public:
  // Holds the three locked vertex arrays (core, glow, spots) and one write counter per mesh.
  // `hold` is this frame's flicker brightness, shared by every node.
  MeshWriter(const DS_LightningGN& l, DX_V::PCT* core, DX_V::PCT* glow, DX_V::PCT* spots, float hold)
      : l_(l), phases_(l.Phases()), hold_(hold), out_{core, glow, spots} {}

  void Bolt(const mirevale::Bolt& b) {
    // A bolt of fewer than two nodes writes nothing, not even its spots or caps.
    const size_t n = b.size();
    if (n < 2) return;
    const float cw = float(l_.coreWidth.value), gw = float(l_.glowWidth.value);
    // One glow spot is centred on each end node, gw times the node width on a side, in colorB at
    // that node's brightness.
    for (const BoltNode* node : {&b.front(), &b.back()}) {
      Quad q;
      float size = gw * node->width;
      PointQuad(q, node->position, size, size);
      SetQuadColor(q, FlashColor(l_.colorB, Bright(*node)));
      Put(2, q);
    }
    // Start cap: backwards from the first node, fading out at its outer edge.
    Vec3 dir0 = Normalize(b[1].position - b[0].position);
    // u is the texture coordinate along the bolt. The start cap spans -0.5 * aspect to 0, so the
    // first segment starts at u = 0, and the cap's tip lies half a core width behind the first
    // node.
    float u = 0;
    Cap(b[0], Joint(b, 0), b[0].position - dir0 * (cw * b[0].width * 0.5f), -0.5f * l_.pictureAspect, 0, true);
    for (size_t i = 0; i + 1 < n; ++i) {
      // A branch is written before the segment that leaves its node, recursing depth first, so its
      // quads come ahead of the rest of this bolt in every mesh.
      if (!b[i].branch.empty()) Bolt(b[i].branch);
      const BoltNode &p = b[i], &q = b[i + 1];
      Vec3 jp = Joint(b, i), jq = Joint(b, i + 1);
      float len = Length(q.position - p.position);
      // u advances by aspect * length / coreWidth * end width, so the picture repeats once every
      // coreWidth / aspect pixels. With aspect 1, coreWidth 10, length 20 and width 1, u moves by
      // 2. With coreWidth 0, u stays put.
      float u1 = cw > 0 ? u + l_.pictureAspect * len / cw * q.width : u;
      // Both strips use the start node's brightness for the whole segment.
      float bright = Bright(p);
      Quad core;
      Strip(core, p, jp, q, jq, cw);
      SetQuadUv(core, u, u1, 0, 1);
      SetQuadColor(core, FlashColor(l_.colorA, bright));
      Put(0, core);
      Quad glow;
      Strip(glow, p, jp, q, jq, gw);
      SetQuadUv(glow, u, u1, 0, 1);
      SetQuadColor(glow, FlashColor(l_.colorB, bright));
      Put(1, glow);
      u = u1;
    }
    // The last node's branch has no following segment, so it is written here after the loop.
    if (!b.back().branch.empty()) Bolt(b.back().branch);
    // The end cap reaches 0.7 core widths past the last node along the last segment. Its u
    // continues for half an aspect from where the strips ended.
    Vec3 dirN = Normalize(b[n - 1].position - b[n - 2].position);
    Cap(b[n - 1], Joint(b, n - 1), b[n - 1].position + dirN * (cw * b[n - 1].width * 0.7f), u,
        u + 0.5f * l_.pictureAspect, false);
  }

 private:
  // Brightness at the current cycle time for this node's progress; hold_ is the same for every
  // node.
  float Bright(const BoltNode& node) const { return FlashBrightness(phases_, l_.cycleTime, node.progress, hold_); }

  // The node's normal: the mean of its segments' normals, so that
  // neighbouring quads share their corners.
  static Vec3 Joint(const mirevale::Bolt& b, size_t i) {
    // End nodes use their single segment's normal. The interior mean is not renormalised, so at a
    // right-angle bend normals (0,1) and (1,0) give (0.5,0.5), of length about 0.71, and the strip
    // is that much narrower there.
    if (i == 0) return Across(b[0].position, b[1].position);
    if (i + 1 == b.size()) return Across(b[i - 1].position, b[i].position);
    return (Across(b[i - 1].position, b[i].position) + Across(b[i].position, b[i + 1].position)) * 0.5f;
  }

  static void Strip(Quad& q, const BoltNode& p, Vec3 jp, const BoltNode& e, Vec3 je, float width) {
    // Half widths scale by each end node's width, so a tapering bolt narrows along the strip.
    // Corners 0 and 1 sit at p and corners 2 and 3 at e; colour and uv stay zero for the caller to
    // set.
    float a = width * p.width / 2, b = width * e.width / 2;
    const Vec3 c[4] = {p.position + jp * a, p.position - jp * a, e.position + je * b, e.position - je * b};
    for (int i = 0; i < 4; ++i) q[i] = {c[i].x, c[i].y, c[i].z, 0, 0, 0};
  }

  // A cap between the node and `tip`, as wide as the core at the node,
  // transparent at the tip.
  void Cap(const BoltNode& node, Vec3 joint, Vec3 tip, float u0, float u1, bool atStart) {
    // h is half the core width at this node, the same as the strip's end there, so the cap meets
    // the strip.
    const float h = float(l_.coreWidth.value) * node.width / 2;
    Vec3 across = joint * h;
    uint32_t color = FlashColor(l_.colorA, Bright(node));
    // The same colour with the alpha byte cleared. At the start the tip is the first corner pair,
    // so vertices 0 and 1 are clear; at the end vertices 2 and 3 are.
    uint32_t clear = color & 0x00FFFFFFu;
    Vec3 first = atStart ? tip : node.position, second = atStart ? node.position : tip;
    Quad q;
    const Vec3 c[4] = {first + across, first - across, second + across, second - across};
    for (int i = 0; i < 4; ++i) q[i] = {c[i].x, c[i].y, c[i].z, 0, 0, 0};
    SetQuadUv(q, u0, u1, 0, 1);
    q[0].color = q[1].color = atStart ? clear : color;
    q[2].color = q[3].color = atStart ? color : clear;
    Put(0, q);
  }

  void Put(int mesh, const Quad& q) {
    // Quad k goes to vertices 4k..4k+3. A null array skips the copy but still counts the quad.
    if (out_[mesh]) std::memcpy(out_[mesh] + 4 * size_t(k_[mesh]), q, sizeof(Quad));
    ++k_[mesh];
  }

  const DS_LightningGN& l_;
  FlashPhases phases_;
  float hold_;
  DX_V::PCT* out_[3];
  uint32_t k_[3] = {};
};

}  // namespace

BoltShape DS_LightningGN::Shape() const {
  BoltShape s;
  s.generations = generations.value;
  s.jitter = jitter.output;
  s.branchLength = branchLength.output;
  s.branchAngle = branchAngle.output;
  s.taper = taper.output;
  s.branches[0] = branchesLevel1.value;
  s.branches[1] = branchesLevel2.value;
  s.branches[2] = branchesLevel3.value;
  return s;
}

FlashPhases DS_LightningGN::Phases() const {
  // The delay is this cycle's drawn value rather than a stored field, so the phases change from
  // cycle to cycle.
  return {float(delay), float(growTime.value), float(holdTime.value), float(fadeTime.value)};
}

void DS_LightningGN::Restart() {
  cycleTime = 0;
  lastTime = 0;
}

void DS_LightningGN::BuildNewBolt() {
  // With freeRandom 0 the shared generator is reseeded from boltSeed, so every bolt built here has
  // the same shape.
  if (freeRandom.value == 0) SeedRand(boltSeed.value);
  bolt = BuildBolt(Shape(), pointA.value, pointB.value);
  // These counts size the three meshes through CoreQuads, GlowQuads and SpotQuads.
  segments_ = CountSegments(bolt);
  bolts_ = 1 + CountBranches(bolt);
}

void DS_LightningGN::DrawPauseAndDelay() {
  // Both are drawn from the shared generator and truncated to whole milliseconds. In SetUp this
  // draw follows the reseed in BuildNewBolt; in Update it comes before the reseed.
  pause = uint32_t(Rnd(float(pauseMin.value), float(pauseMax.value)));
  delay = uint32_t(Rnd(float(delayMin.value), float(delayMax.value)));
}

void DS_LightningGN::SetUp(DS_ParticlesObj& obj) {
  // The base runs first, so pictureAspect and the effect are set before any quad is written or
  // drawn.
  DS_TexParticleGenerator::SetUp(obj);
  BuildNewBolt();
  DrawPauseAndDelay();
  obj.SetMeshCount(3);
}

void DS_LightningGN::Update(float t, DS_ParticlesObj& obj) {
  // Frame times are in seconds and the cycle in milliseconds: t going from 1.00 to 1.02 adds 20.
  cycleTime += (t - lastTime) * 1000.0f;
  lastTime = t;
  // The cycle lasts the sum of all phases plus this cycle's pause and delay. Hold 100, fade 200,
  // grow 50, pause 300 and delay 50 end it past 700 ms. Any excess is dropped rather than carried
  // into the next cycle.
  if (cycleTime > float(holdTime.value) + float(fadeTime.value) + float(growTime.value) + float(pause) + float(delay)) {
    cycleTime = 0;
    DrawPauseAndDelay();
    BuildNewBolt();
  }
  FillMeshes(obj);
}

void DS_LightningGN::FillMeshes(DS_ParticlesObj& obj) {
  // Needs the three meshes SetUp made. Reserve sets each mesh's quad count before the mesh is
  // locked, and the writer fills that many quads per mesh.
  if (obj.MeshCount() < 3) return;
  obj.Reserve(0, CoreQuads());
  obj.Reserve(1, GlowQuads());
  obj.Reserve(2, SpotQuads());
  // The flicker value is taken once per frame from lastTime, so every node shares it.
  MeshWriter w(*this, obj.Lock(0), obj.Lock(1), obj.Lock(2), FlickerValue(flicker.output, lastTime));
  w.Bolt(bolt);
  for (size_t i = 0; i < 3; ++i) obj.Unlock(i);
}

void DS_LightningGN::Draw(DS_2D_Light& layer, DS_ParticlesObj& obj) {
  // Nothing is drawn without an effect or before SetUp has made the meshes.
  if (!effect || obj.MeshCount() < 3) return;
  gfx::Device& device = SceneDevice();
  gfx::Texture* target = Target(device.BackBufferWidth(), device.BackBufferHeight());
  if (!target) return;
  gfx::Effect& fx = *effect;
  // Mesh i is drawn with picture i: 0 the core, 1 the glow strips, 2 the spots. Each quad is two
  // triangles.
  auto picture = [&](size_t i) { return i < textures.size() ? textures[i].get() : nullptr; };
  // A mesh whose picture is missing is not drawn.
  auto drawMesh = [&](size_t i) {
    if (!picture(i)) return;
    fx.SetTexture("Texture1", picture(i));
    layer.DrawTexturedMesh(obj.Mesh(i), &fx, obj.QuadCount(i) * 2);
  };

  // Pass 1: the glow strips and spots are drawn into the target, cleared to 0, with the
  // BlendMask_Max technique.
  fx.SetTechnique("BlendMask_Max");
  layer.PushRenderTarget(target);
  device.Clear(gfx::kClearTarget, 0, 1.0f);
  drawMesh(1);
  drawMesh(2);
  layer.PopRenderTarget();

  bool lay = true;
  // Pass 2: the glow target is laid over the layer. Mode 0 draws it plainly, 1 (screen) and 2
  // (colour dodge) blend it with the layer's background picture, and 3 sums it. Any other mode
  // leaves the glow out but still draws the core.
  switch (blendMode.value) {
    case 0:
      fx.SetTechnique("CommonTex");
      fx.SetTexture("Texture1", target);
      break;
    case 1:
    case 2:
      fx.SetTechnique(blendMode.value == 1 ? "Blend_ScreenTex" : "Blend_ColorDodgeTex");
      fx.SetTexture("Texture1", layer.BackgroundTexture());
      fx.SetTexture("Texture2", target);
      break;
    case 3:
      fx.SetTechnique("Blend_SumTex");
      fx.SetTexture("Texture1", target);
      break;
    default:
      lay = false;
  }
  if (lay) layer.DrawQuadWithEffect(layer.BackgroundMesh(), &fx);

  // Pass 3: the target is cleared and reused for the core alone, which is then laid plainly over
  // the glow.
  fx.SetTechnique("BlendMask_Max");
  layer.PushRenderTarget(target);
  device.Clear(gfx::kClearTarget, 0, 1.0f);
  drawMesh(0);
  layer.PopRenderTarget();

  fx.SetTechnique("CommonTex");
  fx.SetTexture("Texture1", target);
  layer.DrawQuadWithEffect(layer.BackgroundMesh(), &fx);
  // Both texture slots are unbound after drawing.
  fx.SetTexture("Texture1", nullptr);
  fx.SetTexture("Texture2", nullptr);
}

}  // namespace mirevale
