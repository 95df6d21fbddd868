/*
 * Builds clock models whose hands follow the local time. The constructor loads the same mesh
 * twice, once with the face picture and once with the hands picture. Each copy is a root node held
 * by AC_Static, with two AC_ClockArrow hand nodes below it. AC_Static rebuilds the clock
 * rectangle's edges from its centre and size whenever either changes.
 */
#include "objects3d/clock.h"

#include "params/param_io.h"
#include "scene/scene_context.h"
#include "scene/view_info.h"

namespace mirevale {

// A new clock stands in the middle of the picture known at construction.
DS_ClockConstructor::DS_ClockConstructor()
    : DS_3D_Obj_Ctrl(400, DS_ImageFileLink(u"common_res.dll", 71), DS_MeshFile(u"common_res.dll", 70)) {
  clockRect.fifth.value = ViewInfo().pictureWidth / 2;
  clockRect.sixth.value = ViewInfo().pictureHeight / 2;
}

void DS_ClockConstructor::Visit(Archive& ar, uint32_t) {
  Store(ar, "clockRect", clockRect);
  handsImage.Visit(ar, "handsImage");
  VisitBase<DS_3D_Obj_Ctrl>(ar, this);
}

void DS_ClockConstructor::BuildParts(DS_MeshParts& parts) {
  for (const DS_ImageFileLink* picture : {&image, &handsImage}) {
    auto part = std::make_unique<DS_MeshPart>();
    part->Load(mesh, *picture);
    part->blended = true;
    parts.push_back(std::move(part));
  }
}

void DS_ClockConstructor::LinkParts(const DS_ModelCopies& copies, DS_MeshParts& parts) {
  LinkRootsAndChildren(copies, parts);
}

// The hands are the clock's own mesh squashed into needles, lifted off the face.
std::unique_ptr<DS_ModelCopy> DS_ClockConstructor::CreateInstance() {
  auto root = std::make_unique<DS_ModelCopy>();
  // Combined with AC_Static's scaling by size, the model ends up scaled by size/100, for example 2
  // at size 200.
  root->local = UniformScaling(0.01f) * RotationXDeg(90);
  root->transformSource = std::make_unique<AC_Static>(*this);
  root->AddChild(std::make_unique<AC_ClockArrow>(true), Scaling(0.01f, 1.0f, 0.3f) * Translation(0, 0, 10));
  root->AddChild(std::make_unique<AC_ClockArrow>(false), Scaling(0.01f, 1.0f, 0.38f) * Translation(0, 0, 13));
  return root;
}

// [SECTION] AC_Static

AC_Static::AC_Static(DS_ClockConstructor& clone) : clone_(clone) {
  bindings_.Bind(this, clone_.size, &AC_Static::SizeChanged);  // runs at once
  bindings_.Bind(this, clone_.clockRect, &AC_Static::RectangleChanged);
  placement = Translation(float(clone_.clockRect.fifth.value), float(clone_.clockRect.sixth.value), 0);
}

void AC_Static::SetEdges(unsigned int size) {
  MediaRectangle& r = clone_.clockRect;
  // Half is truncated: centre (400, 300) with size 101 gives left 350, right 450, top 250 and
  // bottom 350. When the rectangle is edited, only its centre is kept.
  int half = int(size / 2);
  r.left.value = r.fifth.value - half;
  r.right.value = r.fifth.value + half;
  r.top.value = r.sixth.value - half;
  r.bottom.value = r.sixth.value + half;
}

void AC_Static::SizeChanged(unsigned int size) {
  SetEdges(size);
  sizeMatrix = UniformScaling(float(size));
}

void AC_Static::RectangleChanged() {
  SetEdges(clone_.size.value);
  placement = Translation(float(clone_.clockRect.fifth.value), float(clone_.clockRect.sixth.value), 0);
}

void AC_Static::Animate(DS_Frame& frame) { frame.world = sizeMatrix * frame.local * placement; }

// [SECTION] AC_ClockArrow

float HandAngle(const std::tm& t, bool hourHand) {
  // With tm_hour 15, tm_min 30 and tm_sec 0, the hour hand is at (0.5 + 3) × 30 = 105 degrees and
  // the minute hand at 30 × 6 = 180.
  if (hourHand) return (float(t.tm_min) / 60.0f + float(t.tm_hour % 12)) * 30.0f;
  return (float(t.tm_sec) / 60.0f + float(t.tm_min)) * 6.0f;
}

void AC_ClockArrow::Animate(DS_Frame& frame) {
  std::tm now{};
  // Without a local time, both hands stay at their unrotated pose.
  frame.world = SceneLocalTime(&now) ? frame.local * RotationYDeg(HandAngle(now, hourHand)) : frame.local;
}

}  // namespace mirevale
