/*
 * Reads and writes a slide's fields and drives its life cycle. Start builds the run-time objects
 * once, Activate and Deactivate bracket the slide's time on screen, and FrameMove runs every
 * frame. Each operation first installs this slide's view.
 */
#include "scene/slide.h"

#include "gfx/device.h"
#include "params/param_io.h"
#include "scene/scene_context.h"

namespace mirevale {

namespace {

void VisitConstructors(Archive& ar, const char* name, std::vector<DS_SharedHandle<DS_ABObj_Constructor>>& list) {
  // Each entry is visited as an unnamed object slot of the Constructor family.
  VisitList(ar, name, list, kMinHeaderBytes,
            [&](DS_SharedHandle<DS_ABObj_Constructor>& c) { VisitObject(ar, nullptr, Family::Constructor, c); });
}

}  // namespace

void DS_SlideContainer::Visit(Archive& ar, uint32_t v) {
  Store(ar, "fadeInTime", fadeInTime);
  Store(ar, "fadeOutTime", fadeOutTime);
  Store(ar, "displayTime", displayTime);
  Store(ar, "spare", spare);
  Store(ar, "name", name);
  VisitObject(ar, "layer", Family::Layer, layer);
  VisitConstructors(ar, "constructors", constructors);
  // Version-1 documents have no second list, so otherConstructors is left as it is.
  if (v > 1) VisitConstructors(ar, "otherConstructors", otherConstructors);
}

void DS_SlideContainer::Start() {
  // A slide without a layer builds nothing, and its constructors stay in place.
  if (!layer) return;
  ScopedView scope(view);
  layer->CreateResources();
  gfx::Device& d = SceneDevice();
  if (d.BackBufferWidth() != 0) layer->Resize(d.BackBufferWidth(), d.BackBufferHeight());
  else layer->Resize(1, 1);
  auto make = [](std::vector<DS_SharedHandle<DS_ABObj_Constructor>>& from, std::vector<DS_SharedHandle<DS_ABObj>>& to) {
    for (const auto& c : from) {
      if (!c) continue;
      // Null constructors, and constructors that return no object, are skipped. The object lists
      // can therefore be shorter than the lists read.
      if (auto obj = c->CreateObject()) to.push_back(std::move(obj));
    }
    // Clearing drops the slide's handles. A second Start then finds empty lists and makes no
    // duplicate objects.
    from.clear();
  };
  make(constructors, drawnObjects);
  make(otherConstructors, otherObjects);
}

void DS_SlideContainer::SetPicturePosition(int mode) {
  if (!layer) return;
  ScopedView scope(view);
  layer->SetPicturePosition(mode);
}

void DS_SlideContainer::Activate() {
  if (!layer) return;
  ScopedView scope(view);
  // Unlike Start, a zero-width back buffer here leaves the previous layout untouched.
  if (gfx::Device& d = SceneDevice(); d.BackBufferWidth() != 0) layer->Resize(d.BackBufferWidth(), d.BackBufferHeight());
  layer->ArmCamera();
  // Only drawn objects restart; objects of the second list keep their state from one activation to
  // the next.
  for (auto& obj : drawnObjects) obj->constructor().Restart();
  layer->OnResetDevice();
  // Both lists: a version-1 slide keeps its sounds in the first.
  for (auto& obj : drawnObjects) obj->SetActive(true);
  for (auto& obj : otherObjects) obj->SetActive(true);
}

void DS_SlideContainer::Deactivate() {
  ScopedView scope(view);
  for (auto& obj : drawnObjects) obj->SetActive(false);
  for (auto& obj : otherObjects) obj->SetActive(false);
  // A slide off screen keeps no full-screen targets (two per slide, 16 MB at
  // 1080p): the next slide's Activate takes them over.
  if (layer) layer->HandOverTargets();
}

void DS_SlideContainer::SetNear(bool near) {
  ScopedView scope(view);
  for (auto& obj : drawnObjects) obj->SetNear(near);
  for (auto& obj : otherObjects) obj->SetNear(near);
}

void DS_SlideContainer::FrameMove(float t) {
  ScopedView scope(view);
  if (layer) layer->FrameMove(t);
  for (auto& obj : drawnObjects) obj->FrameMove(t);
  for (auto& obj : otherObjects) obj->FrameMove(t);
}

void DS_SlideContainer::OnLostDevice() {
  ScopedView scope(view);
  if (layer) layer->OnLostDevice();
}

}  // namespace mirevale
