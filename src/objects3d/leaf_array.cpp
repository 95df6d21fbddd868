/*
 * Runs drifting swarms of one mesh. The constructor class stores the count, the mesh and picture
 * records and the stream settings, and CreateObject makes a DS_3D_in_2D_array from a copy of it.
 * That object loads one mesh part, writes the mesh's bounding sphere into its frame header, and
 * makes count child frames, each driven by a DS_LeafFallAnim. FrameMove stores the time that every
 * controller reads through a shared reference, and Render draws all the copies in one call.
 */
#include "objects3d/leaf_array.h"

#include <cmath>
#include <numbers>

#include <algorithm>
#include <bit>

#include "gfx/mesh.h"
#include "gfx/picture.h"
#include "params/param_io.h"
#include "scene/layer.h"
#include "scene/random.h"
#include "scene/scene_context.h"
#include "scene/view_info.h"
#include "store/resource_store.h"

namespace mirevale {

void DS_StreamDirection::Recompute() {
  float a = float(angle) * std::numbers::pi_v<float> / 180.0f;
  float c = std::cos(a), s = std::sin(a);
  // Angle 0 gives drift (1, 0) and side (0, -1).
  drift = {c, -s, 0, 0};
  side = {-s, -c, 0, 0};
}

void DS_3D_in_2D_array_Constructor::Visit(Archive& ar, uint32_t) {
  ar.Str("name", name);
  Store(ar, "count", count);
  VisitResData(ar, "meshData", meshData);
  VisitResData(ar, "pictureData", pictureData);
  ar.BeginGroup("stream");
  Store(ar, "size", stream.size);
  Store(ar, "speed", stream.speed);
  Store(ar, "wander", stream.wander);
  Store(ar, "changeRate", stream.changeRate);
  Store(ar, "spin", stream.spin);
  ar.U32("direction", stream.direction.angle);
  // The axes are not stored, so they are rebuilt after the angle is read.
  if (ar.Reading()) stream.direction.Recompute();
  ar.EndGroup();
  VisitBase<DS_ABObj_Constructor>(ar, this);
}

std::shared_ptr<DS_ABObj> DS_3D_in_2D_array_Constructor::CreateObject() const {
  return std::make_shared<DS_3D_in_2D_array>(std::make_unique<DS_3D_in_2D_array_Constructor>(*this));
}

// [SECTION] Drift

DS_SreamAnim::DS_SreamAnim(const DS_StreamSettings& s, const float& streamTime)
    : settings(s), streamTime_(streamTime) {
  float x = Rnd(0, float(ViewInfo().pictureWidth));
  float y = Rnd(0, float(ViewInfo().pictureHeight));
  position = Translation(x, y, 0);
  side = Rnd(-1, 1);
  speedFactor = Rnd(0.07f, 0.13f);
}

void DS_SreamAnim::Drift() {
  const float t = streamTime_;
  const float w = float(ViewInfo().pictureWidth), h = float(ViewInfo().pictureHeight);
  const float g = float(settings.size.value) * 0.5f;  // a copy leaves the picture entirely before it wraps
  const float speed = float(settings.speed.value);
  // The step is clamped to 0.2 so that a pause or a jump in time cannot throw a copy across the
  // picture.
  step = std::min(std::fabs(t - lastStep), 0.2f);
  lastStep = t;
  // Pixels moved this step: step 0.1, speed factor 0.1 and speed 50 give 25.
  float b = step * speedFactor * speed * 50;
  float c = side * float(settings.wander.value) * 0.02f;
  const Vec4& d = settings.direction.drift;
  const Vec4& e = settings.direction.side;
  float dx = b * (d.x + e.x * c), dy = b * (d.y + e.y * c);
  float& x = position.m[3][0];
  float& y = position.m[3][1];
  // A copy only wraps across the edge it is moving away from. With height 600 and size 40, a copy
  // falling past y 620 restarts at y -20 at a random x; otherwise it simply moves.
  if (dy > 0 && y > h + g) {
    x = Rnd(0, w);
    y = -g;
  } else if (dy < 0 && y < -g) {
    x = Rnd(0, w);
    y = h + g;
  } else if (dx > 0 && x > w + g) {
    x = -g;
    y = Rnd(0, h);
  } else if (dx < 0 && x < -g) {
    x = w + g;
    y = Rnd(0, h);
  } else {
    x += dx;
    y += dy;
  }
  unsigned int rate = settings.changeRate.value;
  // Speed 50 and rate 10 give a threshold of 10, which is passed after more than 2 time units;
  // then, half the time, a new side is drawn.
  if (rate != 0 && (t - lastSideChange) * speed * 0.1f > 100.0f / float(rate)) {
    lastSideChange = t;
    if (Rand() % 2 == 0) side = Rnd(-1, 1);
  }
}

DS_LeafFallAnim::DS_LeafFallAnim(const DS_StreamSettings& s, const float& streamTime) : DS_SreamAnim(s, streamTime) {
  for (Turn& turn : tumble) {
    float a = Rnd(7, 10);
    turn.rate = turn.angle = RandomSign() * a;
  }
  // About half the copies do not swing in an axis.
  for (Turn& turn : swing) {
    int p = Rand();
    float sign = RandomSign();
    turn.rate = turn.angle = Rnd(3, 7) * (float(p % 2) * sign);
  }
}

void DS_LeafFallAnim::Animate(DS_Frame& frame) {
  Drift();
  // A mesh without extent keeps its own size rather than an infinite one.
  float radius = std::bit_cast<float>(frame.frameHeader[0]);
  // Scales the mesh so that its radius becomes half of size: size 40 and radius 2 give a scale of
  // 10.
  float s = radius > 0 ? float(settings.size.value) * 0.5f / radius : 1.0f;
  for (Turn& turn : tumble) turn.angle += turn.rate * step * float(settings.spin.value) * 0.4f;
  for (Turn& turn : swing) turn.angle += turn.rate * step * float(settings.wander.value) * 0.4f;
  Matrix m = UniformScaling(s) * RotationXDeg(tumble[0].angle) * RotationZDeg(tumble[2].angle) *
             RotationYDeg(tumble[1].angle);
  m = m * (Translation(0, 0, 50) * RotationYDeg(swing[0].angle)) * RotationXDeg(swing[1].angle);
  // The scale and turns act about the mesh centre, which the node's local translation has moved to
  // the origin; the copy's position then places it on the picture.
  frame.world = frame.local * (m * position);
}

// [SECTION] The run-time object

namespace {

// The picture of a resource record: a module's resource through the store, or
// the bytes the document carries.
std::shared_ptr<gfx::Texture> RecordTexture(const DS_ResData& r) {
  // A module resource is used when both the id and the module name are set. Otherwise the embedded
  // bytes are decoded, and with no bytes the result is null.
  if (r.id != 0 && !r.module.empty()) return FirstTexture(DS_FileLink3(r.module, r.id));
  if (r.data.bytes.empty()) return nullptr;
  gfx::PictureSize size;
  return gfx::CreateTextureFromPicture(SceneDevice(), r.data.bytes, &size, nullptr);
}

}  // namespace

DS_3D_in_2D_array::DS_3D_in_2D_array(std::unique_ptr<DS_3D_in_2D_array_Constructor> clone)
    : DS_ABObj(std::move(clone)), clone_(static_cast<DS_3D_in_2D_array_Constructor*>(&constructor())) {
  part_.texture = RecordTexture(clone_->pictureData);
  ResourceStore* store = SceneStore();
  part_.mesh = store ? store->MeshFor(clone_->meshData) : nullptr;
  part_.blended = true;
  if (part_.mesh) {
    const gfx::Mesh& m = *part_.mesh;
    float sphere[4] = {m.radius, m.center.x, m.center.y, m.center.z};
    // The frame header holds the radius and centre as float bits, which each DS_LeafFallAnim and
    // the loop below read back.
    for (int i = 0; i < 4; ++i) part_.frame.frameHeader[i] = std::bit_cast<uint32_t>(sphere[i]);
  }
  const float cx = std::bit_cast<float>(part_.frame.frameHeader[1]);
  const float cy = std::bit_cast<float>(part_.frame.frameHeader[2]);
  const float cz = std::bit_cast<float>(part_.frame.frameHeader[3]);
  for (unsigned int i = 0; i < clone_->count.value; ++i) {
    auto copy = std::make_unique<DS_Frame>();
    std::copy(std::begin(part_.frame.frameHeader), std::end(part_.frame.frameHeader), copy->frameHeader);
    copy->local = Translation(-cx, -cy, -cz);  // the mesh turns about its centre
    // Each controller keeps references to streamTime_ and to the clone's stream settings, so new
    // times and setting edits reach every copy.
    copy->transformSource = std::make_unique<DS_LeafFallAnim>(clone_->stream, streamTime_);
    // The frames are owned by copies_; the part and its frame keep only raw pointers.
    part_.frame.children.push_back(copy.get());
    part_.nodes.push_back(copy.get());
    copies_.push_back(std::move(copy));
  }
}

void DS_3D_in_2D_array::FrameMove(float t) {
  // Stored before the frame tree is updated, so each copy's controller reads this time through its
  // reference.
  streamTime_ = t;
  part_.frame.UpdateWorld(nullptr);
}

void DS_3D_in_2D_array::Render(DS_2D_Light& layer) {
  if (part_.mesh && !part_.nodes.empty()) layer.DrawBothSides(*part_.mesh, part_.texture.get(), part_.nodes);
}

}  // namespace mirevale
