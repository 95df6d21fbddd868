/*
 * Draws the whole slide inside a glass ball standing on a background that is either the stored
 * ball picture or a generated vertical gradient. CreateResources resolves the pictures and builds
 * the procedural maps. Resize and OnResetDevice call Layout, which fits the background into the
 * back buffer and derives the ball's scales, offsets and Geometry from that fit. FrameMove
 * advances a phase shared by the whole scene, which drives scrolling or swaying. DrawMargins then
 * ends the offscreen slide and draws, in order, the background, the slide refracted through a
 * bump-mapped quad, the highlights, a ring that paints the background back outside the ball, the
 * stand and any black bars; each step relies on stage and sampler states left by the step before
 * it.
 */
#include "layers/glass_ball.h"

#include <algorithm>
#include <cmath>

#include "gfx/device.h"
#include "gfx/math.h"
#include "layers/glass_ball_maps.h"
#include "params/param_io.h"
#include "scene/scene_context.h"
#include "scene/view_geometry.h"
#include "store/resource_store.h"

namespace mirevale {

// The version is ignored: every version visits the same keys in one fixed order, ending with the
// base section.
void DS_GlassBallLight::Visit(Archive& ar, uint32_t) {
  highlight1.Visit(ar, "highlight1");
  highlight2.Visit(ar, "highlight2");
  standPicture.Visit(ar, "standPicture");
  ballPicture.Visit(ar, "ballPicture");
  StoreNotify(ar, "scrollSpeed", scrollSpeed);
  Store(ar, "ballOffset", ballOffset);
  Store(ar, "ballSize", ballSize);
  Store(ar, "magnification", magnification);
  Store(ar, "showHighlight1", showHighlight1);
  Store(ar, "showHighlight2", showHighlight2);
  Store(ar, "showStand", showStand);
  Store(ar, "usePicture", usePicture);
  Store(ar, "motion", motion);
  Store(ar, "gradientTop", gradientTop);
  Store(ar, "gradientBottom", gradientBottom);
  VisitBase<DS_2D_Light>(ar, this);
}

namespace {

// Field of view for both perspective projections in PlaceBall.
constexpr float kQuarterPi = 0.78539816f;

struct BallVertex {  // position and two texture coordinate sets: 28 bytes
  float x, y, z, u0, v0, u1, v1;
};
// A 512 x 512 square centred on the origin, with v flipped so the top edge gets 0. In the
// refracted draw, stage 1 takes its coordinates from the camera-space position instead of the
// second set.
constexpr BallVertex kBallQuad[4] = {{-256, -256, 0, 0, 1, 0, 1}, {-256, 256, 0, 0, 0, 0, 0},
                                     {256, -256, 0, 1, 1, 1, 1},  {256, 256, 0, 1, 0, 1, 0}};
// Drawn with the ball's world transform, so the stand follows the ball; it reaches from below the
// ball's bottom edge (-256) up into it.
constexpr BallVertex kStandQuad[4] = {{-230.4f, -372.193f, 0, 0, 1, 0, 1}, {-230.4f, -185.614f, 0, 0, 0, 0, 0},
                                      {232.9f, -372.193f, 0, 1, 1, 1, 1},  {232.9f, -185.614f, 0, 1, 0, 1, 0}};

// Returns the first texture for the link, or null when there is no store or the array is empty.
// The sizes are written whenever a store exists, even if it holds no texture.
std::shared_ptr<gfx::Texture> Resolve(const DS_ImageFileLink& link, uint32_t* w = nullptr, uint32_t* h = nullptr) {
  ResourceStore* store = SceneStore();
  if (!store) return nullptr;
  const TextureArray& a = store->Textures(link);
  if (w) *w = a.width;
  if (h) *h = a.height;
  return a.textures.empty() ? nullptr : a.textures[0];
}

// Null when the device refuses the texture; otherwise level 0 is filled from texels with the given
// byte pitch.
std::shared_ptr<gfx::Texture> MakeTexture(int w, int h, gfx::Format format, const void* texels, int pitch) {
  gfx::TextureDesc desc;
  desc.width = w;
  desc.height = h;
  desc.format = format;
  std::shared_ptr<gfx::Texture> t = SceneDevice().CreateTexture(desc);
  if (t) t->Update(0, gfx::Rect{0, 0, w, h}, texels, pitch);
  return t;
}

// Stays in [0, 1) for negative input too: Frac(-0.25) is 0.75.
float Frac(float x) { return x - std::floor(x); }

}  // namespace

// Example with size 100, magnification 0 and sx = sy = 1: d = -600, R = (1.105 + 0.385) * 1.05 =
// 1.5645, k = 0, q = 0.125. Magnification 100 multiplies R by 1.5 and gives q = 0.1875. Size 50
// moves the camera back to d = -960, which shows a smaller ball.
DS_GlassBallLight::Geometry DS_GlassBallLight::BallGeometry(unsigned s, unsigned m, float sx, float sy) {
  Geometry g;
  float S = float(s), M = float(m);
  g.d = -600.0f / (0.75f * S / 100 + 0.25f) / (sx * sy);
  g.R = (sx * sy * S / 100 * 1.105f + 0.385f) * 1.05f * (1 + 0.5f * M / 100);
  g.k = 0.5f * M * 0.18f / 100;
  g.q = 0.125f + 0.5f * M * 0.125f / 100;
  return g;
}

void DS_GlassBallLight::CreateResources() {
  DS_2D_Light::CreateResources();
  highlight1_ = Resolve(highlight1);
  highlight2_ = Resolve(highlight2);
  stand_ = Resolve(standPicture);
  // The ball picture's size is kept so Layout can fit it and PlaceBall can use its aspect.
  background_pic_ = Resolve(ballPicture, &ballPictureWidth_, &ballPictureHeight_);
  MakeMaps();
  SetPicturePosition(savedMode);
}

void DS_GlassBallLight::MakeMaps() {
  std::vector<int16_t> bump = MakeBallBump();
  bump_ = MakeTexture(kBallBumpSize, kBallBumpSize, gfx::Format::V16U16, bump.data(), kBallBumpSize * 4);
  std::vector<uint32_t> gradient = MakeBallGradient(gradientTop.value, gradientBottom.value);
  gradient_ = MakeTexture(kBallGradientSize, kBallGradientSize, gfx::Format::A8R8G8B8, gradient.data(), kBallGradientSize * 4);
  std::vector<uint8_t> ring = MakeBallRing();
  ring_ = MakeTexture(kBallRingSize, kBallRingSize, gfx::Format::A8, ring.data(), kBallRingSize);
}

void DS_GlassBallLight::SetPicturePosition(int mode) {
  // Only a picture background follows the chosen mode; the gradient is always laid out as kFill.
  // The base still receives the real mode for the slide.
  pm_ = usePicture.value == 1 ? mode : kFill;
  DS_2D_Light::SetPicturePosition(mode);
}

void DS_GlassBallLight::Resize(int width, int height) {
  DS_2D_Light::Resize(width, height);
  Layout();
}

void DS_GlassBallLight::Layout() {
  // The background (the ball picture, or the gradient) laid out in the back
  // buffer with its own picture position: the gradient always fills.
  gfx::Device& d = SceneDevice();
  const float W = float(d.BackBufferWidth()), H = float(d.BackBufferHeight());
  // With no back buffer, the previous layout is kept.
  if (W <= 0 || H <= 0) return;
  // The picture counts only if it resolved with a nonzero size; otherwise the 256 x 256 gradient
  // is laid out.
  bool picture = usePicture.value == 1 && background_pic_ && ballPictureWidth_ && ballPictureHeight_;
  float bw = picture ? float(ballPictureWidth_) : float(kBallGradientSize);
  float bh = picture ? float(ballPictureHeight_) : float(kBallGradientSize);
  FitRect fit = ComputeFit(bw, bh, W, H);
  PositionZoom z = ComputePositionZoom(picture ? pm_ : kFill, fit, bw, bh, W, H);
  float cx = W / 2, cy = H / 2;
  // The fitted rectangle is scaled about the screen centre. Example: a fit of the full width with
  // z.sx = 1.25 gives bgLeft_ = -0.125 W and bgRight_ = 1.125 W.
  bgLeft_ = cx + (fit.x0 - cx) * z.sx;
  bgRight_ = cx + (fit.x0 + fit.width - cx) * z.sx;
  bgTop_ = cy + (fit.y0 - cy) * z.sy;
  bgBottom_ = cy + (fit.y0 + fit.height - cy) * z.sy;
  // The ball shrinks with the background's zoom so it keeps its place on it;
  // the offsets keep it centred on the target.
  sx_ = 1 / z.sx;
  sy_ = 1 / z.sy;
  // The covered fraction, capped at 1. In the example above, sx_ = 0.8, fx_ = 1 and ox_ = 0.1 W.
  fx_ = std::min(1.0f, (bgRight_ - bgLeft_) / W);
  fy_ = std::min(1.0f, (bgBottom_ - bgTop_) / H);
  ox_ = (1 - sx_) * W * fx_ / 2;
  oy_ = (1 - sy_) * H * fy_ / 2;
  // geometry_ is set only here, so ballSize and magnification take effect at the next Layout.
  geometry_ = BallGeometry(ballSize.value, magnification.value, sx_, sy_);
}

void DS_GlassBallLight::FrameMove(float t) {
  DS_2D_Light::FrameMove(t);
  // With no motion, this ball leaves the shared phase untouched.
  if (motion.value == 0) {
    sway_ = 0;
    return;
  }
  SharedPhase& shared = CurrentScene().glassBallPhase;
  // The first moving ball starts the clock at t, so its first step adds nothing.
  if (!shared.started) shared.lastTime = t, shared.started = true;
  // The last time is shared too: balls moved at the same time move the phase once.
  shared.value += (t - shared.lastTime) * scrollSpeed.output * 0.0625f;
  shared.lastTime = t;
  const float P = shared.value;
  if (motion.value == 1 || motion.value == 2) {
    sway_ = 0;
    float s = motion.value == 1 ? -P : P;
    // Lies in [0, 1) and repeats every 2 units of phase; motion 1 runs the opposite way to motion
    // 2. Motion values above 3 leave sway_ and scrollShift_ as they were.
    scrollShift_ = 0.5f * s - std::floor(0.5f * s);
  } else if (motion.value == 3) {
    float p = 0.5f * P;
    // A triangle wave: P = 0 gives 1, P = 1 gives -1 and P = 2 gives 1 again.
    sway_ = 2 * std::abs(2 * (p - std::floor(p)) - 1) - 1;
  }
}

DS_GlassBallLight::Placement DS_GlassBallLight::PlaceBall(bool refracted) const {
  gfx::Device& dev = SceneDevice();
  const float W = float(dev.BackBufferWidth()), H = float(dev.BackBufferHeight());
  const Geometry& g = geometry_;
  const Point off = ballOffset.value;
  // At the default offset, the background offsets cancel the ball's scale. With sx_ = 0.8, ox_ =
  // 0.1 W and fx_ = 1: 250 * 0.8 - 250 + 50 = 0. Because d is negative, X is multiplied by a
  // positive factor and Y by a negative one, so a downward pixel offset moves the ball down.
  float X = ((float(off.x) + 250) * sx_ - 250 + ox_ * 500 / W / fx_) * (-g.d / 600);
  float Y = ((float(off.y) + 250) * sy_ - 250 + oy_ * 500 / H / fy_) * (g.d / 600);
  if (usePicture.value == 1) {
    Y = fy_ * Y;
    X = (W / H) * X * fx_;
  }
  // Without a slide picture size, the back buffer's size stands in.
  const float wp = pictureWidth_ ? float(pictureWidth_) : W, hp = pictureHeight_ ? float(pictureHeight_) : H;
  float tx = 0, ty = 0, scale = fy_;
  if (refracted) {
    // Magnification 0 gives K = 1.5; magnification 100 gives 1.5 - 50 * 0.01 = 1.0.
    float K = 1.5f - float(magnification.value >> 1) * 0.02f * 0.5f;
    // The picture's width over its height, whole (1 for any landscape picture); at least 1.
    float whole = std::max(1.0f, std::floor(wp / hp));
    tx = g.q * sway_ - (X / W * K) / whole;
    ty = Y / H * K;
    scale = g.R;
  }
  Placement p;
  p.world = Translation(X, Y, 0);
  p.view = LookAtLH({0, 0, g.d}, {0, 0, 0}, {0, 1, 0});
  p.projection = PerspectiveFovLH(kQuarterPi, W / H, 1, 3000);
  // The plain draws over a picture background use that picture's aspect; everything else uses the
  // slide's.
  float aspect2 = refracted || usePicture.value == 0 || !ballPictureHeight_ ? wp / hp
                                                                           : float(ballPictureWidth_) / float(ballPictureHeight_);
  Matrix p2 = PerspectiveFovLH(kQuarterPi, aspect2, 1, 3000);
  // The view's translation is (0, 0, -d), so e is the camera distance |d|.
  float e = Length(Vec3{p.view.m[3][0], p.view.m[3][1], p.view.m[3][2]});
  // The w that p2 gives a point at depth e * scale. The matrix below divides p2's focal terms by
  // it and halves them, which maps camera-space x and y on that plane into [0, 1] texture space; a
  // larger scale spreads the slide wider across the ball.
  float z = p2.m[2][3] * (e * scale) + p2.m[3][3];
  Matrix t;
  t.m[0][0] = p2.m[0][0] / z * 0.5f;
  t.m[1][1] = p2.m[1][1] / z * -0.5f;
  t.m[2][2] = 0;
  t.m[3][3] = 0;
  // Only the fractional part of tx is kept, because the sampler wraps and whole shifts would look
  // the same.
  t.m[3][0] = Frac(tx) + 0.5f;
  t.m[3][1] = ty + 0.5f;
  p.texture = t;
  return p;
}

// Vertices are pre-transformed with rhw 1. The half-pixel shift lines texel centres up with pixel
// centres, and the strip runs bottom-left, top-left, bottom-right, top-right.
void DS_GlassBallLight::DrawScreenQuad(gfx::Texture* texture, float l, float t, float r, float b, float u0, float u1) {
  struct V {
    float x, y, z, rhw, u, v;
  };
  l -= 0.5f, t -= 0.5f, r -= 0.5f, b -= 0.5f;
  const V q[4] = {{l, b, 0, 1, u0, 1}, {l, t, 0, 1, u0, 0}, {r, b, 0, 1, u1, 1}, {r, t, 0, 1, u1, 0}};
  gfx::Device& d = SceneDevice();
  d.SetTexture(0, texture);
  d.SetFvf(gfx::kFvfXyzRhw | gfx::kFvfTex1);
  d.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, q, sizeof(V));
}

// Only the Texture1 transform is set, so stage 0 reads the quad's first coordinate set unchanged.
// Textures and stage states come from the caller.
void DS_GlassBallLight::DrawBall(const Placement& p) {
  gfx::Device& d = SceneDevice();
  d.SetTransform(gfx::TransformKind::World, p.world);
  d.SetTransform(gfx::TransformKind::View, p.view);
  d.SetTransform(gfx::TransformKind::Projection, p.projection);
  d.SetTransform(gfx::TransformKind::Texture1, p.texture);
  d.SetFvf(gfx::kFvfXyz | gfx::kFvfTex2);
  d.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, kBallQuad, sizeof(BallVertex));
}

void DS_GlassBallLight::DrawMargins() {
  if (plainMode.value != 0) return DS_2D_Light::DrawMargins();
  gfx::Device& d = SceneDevice();
  gfx::RenderStates& rs = d.States();
  gfx::StageState& s0 = d.Stage(0);
  gfx::StageState& s1 = d.Stage(1);
  const float W = float(d.BackBufferWidth()), H = float(d.BackBufferHeight());
  // The slide copies and the background are drawn opaque.
  rs.alphaBlend = false;
  s0.colorOp = s0.alphaOp = gfx::TextureOp::SelectArg1;
  s0.colorArg1 = s0.alphaArg1 = gfx::TextureArg::Texture;
  if (motion.value == 1 || motion.value == 2) {
    // Two copies of the slide side by side, scrolled: they tile seamlessly.
    gfx::Texture* slide = NextTarget();
    // The two copies together cover the screen for any shift in [0, 1). For example, 0.3 gives
    // [0.3 W, 1.3 W] and [-0.7 W, 0.3 W].
    DrawScreenQuad(slide, scrollShift_ * W, 0, scrollShift_ * W + W, H);
    DrawScreenQuad(slide, scrollShift_ * W - W, 0, scrollShift_ * W, H);
  }
  EndOffscreen(false);
  gfx::Texture* slide = pool_.current;
  // Without a resolved ball picture, the gradient is drawn.
  gfx::Texture* background = usePicture.value == 1 && background_pic_ ? background_pic_.get() : gradient_.get();
  DrawScreenQuad(background, bgLeft_, bgTop_, bgRight_, bgBottom_);

  // The slide refracted through the ball: the hemisphere's slopes offset the
  // lookup of the slide, which is projected onto the ball from the camera.
  s0.colorOp = gfx::TextureOp::BumpEnvMap;
  s0.colorArg1 = gfx::TextureArg::Texture;
  s0.colorArg2 = gfx::TextureArg::Current;
  s0.alphaOp = gfx::TextureOp::Disable;
  // The bump map's slopes from bump_ offset stage 1's lookup, with separate horizontal and
  // vertical strengths.
  s0.bumpMat[0][0] = 0.2f, s0.bumpMat[0][1] = 0, s0.bumpMat[1][0] = 0, s0.bumpMat[1][1] = 0.25f;
  s0.texCoordIndex = 0;
  s1.colorOp = gfx::TextureOp::SelectArg1;
  s1.colorArg1 = gfx::TextureArg::Texture;
  s1.alphaOp = gfx::TextureOp::Disable;
  s1.texCoordIndex = 1;
  // Stage 1 coordinates come from the camera-space position, passed through PlaceBall's texture
  // matrix with two outputs.
  s1.texCoordSource = gfx::TexCoordSource::CameraSpacePosition;
  s1.transformCount = 2;
  gfx::SamplerState& smp1 = d.Sampler(1);
  // Wrap addressing matches the Frac in PlaceBall.
  smp1.addressU = smp1.addressV = gfx::Address::Wrap;
  smp1.minFilter = smp1.magFilter = gfx::Filter::Linear;
  d.SetTexture(0, bump_.get());
  d.SetTexture(1, slide);
  DrawBall(PlaceBall(true));

  // Highlights over it.
  Placement plain = PlaceBall(false);
  rs.alphaBlend = true;
  rs.srcBlend = gfx::Blend::SrcAlpha;
  rs.destBlend = gfx::Blend::InvSrcAlpha;
  // Modulate keeps colorArg2 at Current, as set for the refraction; alpha comes from the highlight
  // picture.
  s0.colorOp = gfx::TextureOp::Modulate;
  s0.alphaOp = gfx::TextureOp::SelectArg1;
  s0.alphaArg1 = gfx::TextureArg::Texture;
  s1.colorOp = s1.alphaOp = gfx::TextureOp::Disable;
  d.SetTexture(1, nullptr);
  for (auto [show, tex] : {std::pair{showHighlight1.value, highlight1_.get()}, {showHighlight2.value, highlight2_.get()}}) {
    if (!show || !tex) continue;  // a missing picture adds nothing
    d.SetTexture(0, tex);
    DrawBall(plain);
  }

  // The ring: the background painted back outside the ball's circle. Its
  // lookup maps the ball plane onto the background's rectangle on screen.
  const float zc = -geometry_.d;
  // Maps a camera-space point on the ball's plane to its place inside the background's rectangle.
  // At the screen centre, u = (W / 2 - bgLeft_) / (bgRight_ - bgLeft_), which is 0.5 when the
  // background exactly covers the screen. Stage 1 still takes the camera-space position as its
  // coordinates.
  Matrix ringTex;
  ringTex.m[0][0] = plain.projection.m[0][0] / zc * W / 2 / (bgRight_ - bgLeft_);
  ringTex.m[1][1] = -plain.projection.m[1][1] / zc * H / 2 / (bgBottom_ - bgTop_);
  ringTex.m[2][2] = ringTex.m[3][3] = 0;
  ringTex.m[3][0] = (W / 2 - bgLeft_) / (bgRight_ - bgLeft_);
  ringTex.m[3][1] = (H / 2 - bgTop_) / (bgBottom_ - bgTop_);
  plain.texture = ringTex;
  // Colour comes from the background while alpha still comes from the ring, so blending shows the
  // background outside the circle and keeps the ball inside it.
  s0.colorOp = gfx::TextureOp::SelectArg1;
  s0.colorArg1 = gfx::TextureArg::Texture;
  s1.colorOp = gfx::TextureOp::SelectArg1;
  s1.colorArg1 = gfx::TextureArg::Texture;
  // Clamp repeats the background's edge texels beyond its rectangle instead of wrapping.
  smp1.addressU = smp1.addressV = gfx::Address::Clamp;
  d.SetTexture(0, ring_.get());
  d.SetTexture(1, background);
  DrawBall(plain);

  // Stage 1 returns to pass-through because the stand and the bars read stage 0 only.
  s1.colorOp = s1.alphaOp = gfx::TextureOp::Disable;
  s1.texCoordSource = gfx::TexCoordSource::PassThru;
  s1.transformCount = 0;
  d.SetTexture(1, nullptr);
  // The stand reuses the view and projection left by the last ball draw.
  if (showStand.value && stand_) {
    s0.colorOp = gfx::TextureOp::Modulate;
    d.SetTexture(0, stand_.get());
    d.SetTransform(gfx::TransformKind::World, plain.world);
    d.SetFvf(gfx::kFvfXyz | gfx::kFvfTex2);
    d.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, kStandQuad, sizeof(BallVertex));
  }
  s0.colorOp = s0.alphaOp = gfx::TextureOp::SelectArg1;
  s0.colorArg1 = s0.alphaArg1 = gfx::TextureArg::Texture;
  if (usePicture.value == 1 && pm_ == kFit) {
    // Black bars beside a fitted background picture.
    rs.alphaBlend = false;
    // An opaque black texture factor replaces the texture; the previous factor is restored
    // afterwards.
    s0.colorArg1 = s0.alphaArg1 = gfx::TextureArg::TFactor;
    uint32_t saved = rs.textureFactor;
    rs.textureFactor = 0xFF000000;
    DrawScreenQuad(nullptr, 0, 0, bgLeft_, H);
    DrawScreenQuad(nullptr, bgRight_, 0, W, H);
    DrawScreenQuad(nullptr, 0, 0, W, bgTop_);
    DrawScreenQuad(nullptr, 0, bgBottom_, W, H);
    rs.textureFactor = saved;
    s0.colorArg1 = s0.alphaArg1 = gfx::TextureArg::Texture;
  }
  SetTransforms(Identity());
}

void DS_GlassBallLight::OnResetDevice() {
  DS_2D_Light::OnResetDevice();
  gfx::Device& d = SceneDevice();
  gfx::SamplerState& s0 = d.Sampler(0);
  // Sampler 0 defaults are set here; DrawMargins later changes only sampler 1.
  s0.minFilter = s0.magFilter = s0.mipFilter = gfx::Filter::Linear;
  s0.addressU = s0.addressV = gfx::Address::Clamp;
  // Our procedural maps are made again with the device's other resources.
  if (!bump_ || bump_->IsLost() || !ring_ || ring_->IsLost()) MakeMaps();
  // The back buffer may have changed size.
  Layout();
}

// Only the procedural maps are released; the store's pictures are kept.
void DS_GlassBallLight::OnLostDevice() {
  DS_2D_Light::OnLostDevice();
  bump_.reset();
  ring_.reset();
  gradient_.reset();
}

}  // namespace mirevale
