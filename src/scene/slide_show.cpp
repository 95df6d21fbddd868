/*
 * FrameMove advances the slide timer on the times Start cached, switches slides through Deactivate
 * and ShowCurrent, and sets the fade alpha. Render draws only the current slide. Store requests
 * are wrapped in SlideScope so the store books each one to its slide, and only the current and
 * next slides are marked near.
 */
#include "scene/slide_show.h"

#include <typeinfo>

#include "gfx/device.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale {

void DS_SlideShow_Light::Visit(Archive& ar, uint32_t) {
  VisitList(ar, "slides", slides, kMinHeaderBytes,
            [&](DS_SharedHandle<DS_SlideContainer>& s) { VisitObject(ar, nullptr, Family::Slide, s); });
  VisitList(ar, "musicFiles", musicFiles, kMinHeaderBytes, [&](DS_SharedHandle<DS_AudioFile>& f) {
    // Audio entries that are missing are created before their section is read.
    if (!f) f = std::make_shared<DS_AudioFile>();
    VisitSection(ar, *f);
  });
}

void DS_SlideShow_Light::Start() {
  times_.clear();
  // Every slide begins not near, matching the objects' own starting state.
  near_.assign(slides.size(), false);
  // What each slide asks the store for is that slide's: made when it comes.
  ResourceStore* store = SceneStore();
  for (size_t i = 0; i < slides.size(); ++i) {
    ResourceStore::SlideScope scope(store, int(i));
    slides[i]->Start();
    // Times are copied once, so later edits to a slide's parameters leave its timing unchanged
    // until Start runs again.
    times_.push_back({slides[i]->fadeInTime.value, slides[i]->fadeOutTime.value, slides[i]->displayTime.value});
  }
}

void DS_SlideShow_Light::ShowCurrent() {
  current_ = slides[size_t(timer_.current())];
  // The pictures of the slide left go, the new one's are made (most were
  // decoded ahead) and the next one's start decoding.
  if (ResourceStore* store = SceneStore()) store->ShowSlides(timer_.current(), timer_.next());
  // Large things the objects hold themselves (sounds) follow the same rule.
  for (size_t i = 0; i < slides.size(); ++i) {
    const bool near = int(i) == timer_.current() || int(i) == timer_.next();
    // Only slides whose near state changes are told, so each SetNear call marks a real transition.
    if (near_[i] == near) continue;
    ResourceStore::SlideScope scope(SceneStore(), int(i));
    slides[i]->SetNear(near);
    near_[i] = near;
  }
  ResourceStore::SlideScope scope(SceneStore(), timer_.current());
  current_->Activate();
}

void DS_SlideShow_Light::FrameMove(float t) {
  if (slides.empty()) return;  // an empty show draws nothing
  // This also restarts the show when the slide count changed after Start.
  if (times_.size() != slides.size()) Start();  // moved before being started
  ResourceStore* store = SceneStore();
  // First frame: the timer's slide is shown with no Deactivate before it, and the fade starts
  // transparent.
  if (!current_ || !fade_) {
    timer_.Advance(t, times_);
    ShowCurrent();
    gfx::Device& d = SceneDevice();
    fade_ = std::make_unique<FadeQuad>(float(d.BackBufferWidth()), float(d.BackBufferHeight()));
    fade_->SetAlpha(0);
  } else {
    SlideTimer::Step step = timer_.Advance(t, times_);
    if (step.advanced) {
      {
        // Deactivate runs under the scope of the slide being left, as the timer step reports it.
        ResourceStore::SlideScope scope(store, step.left);
        current_->Deactivate();
      }
      ShowCurrent();
    }
    // A show of one slide never fades, so its quad stays transparent.
    if (slides.size() > 1) fade_->SetAlpha(step.alpha);
  }
  {
    ResourceStore::SlideScope scope(store, timer_.current());
    current_->FrameMove(t);
  }
  if (store) store->Pump();
}

bool DS_SlideShow_Light::CurrentSlideMoves() const {
  if (!current_ || !current_->layer) return true;
  const DS_2D_Light& layer = *current_->layer;
  // The layer variants animate their picture; only the base layer is known still.
  if (typeid(layer) != typeid(DS_2D_Light)) return true;
  // Camera motion counts only while the active flag is exactly 1.
  if (layer.camera.motion.value != 0 && layer.camera.active.value == 1) return true;
  return !current_->drawnObjects.empty();
}

int DS_SlideShow_Light::BackgroundPasses() const {
  int passes = 0;
  // Each object's requested passes add up, and a layer that needs its own pass adds one more.
  for (auto& obj : current_->drawnObjects) passes += obj->BackgroundPasses();
  if (current_->layer->NeedsOwnPass()) ++passes;
  return passes;
}

bool DS_SlideShow_Light::ClearsBackBuffer() const {
  return current_ && current_->layer && BackgroundPasses() == 0;
}

void DS_SlideShow_Light::Render(int pass) {
  if (!current_ || !current_->layer) return;
  ScopedView scope(current_->view);
  ResourceStore::SlideScope uses(SceneStore(), timer_.current());
  DS_2D_Light& layer = *current_->layer;
  int passes = BackgroundPasses();
  if (passes > 0) layer.BeginOffscreen();
  layer.DrawBackground(pass);
  layer.DrawObjects(current_->drawnObjects, passes);
  layer.DrawMargins();
  // Drawn last, so the fade covers the background, the objects and the margins.
  layer.DrawFadeQuad(fade_.get());
}

void DS_SlideShow_Light::OnLostDevice() {
  for (auto& s : slides) s->OnLostDevice();
}

void DS_SlideShow_Light::OnResetDevice() {
  if (!current_ || !current_->layer) return;
  ScopedView scope(current_->view);
  ResourceStore::SlideScope uses(SceneStore(), timer_.current());
  current_->layer->OnResetDevice();
}

void DS_SlideShow_Light::Resize(int width, int height) {
  for (auto& s : slides) {
    if (!s || !s->layer) continue;
    ScopedView scope(s->view);
    s->layer->Resize(width, height);
  }
  if (!fade_) return;
  // The alpha is read back before the quad is rebuilt at the new size, so a fade in progress keeps
  // its level. For example, 128 gives 0.502, which SetAlpha turns back into 128.
  const float alpha = float(fade_->vertices[0].argb >> 24) / 255;
  fade_ = std::make_unique<FadeQuad>(float(width), float(height));
  fade_->SetAlpha(alpha);
}

void DS_SlideShow_Light::SetPicturePosition(int mode) {
  for (auto& s : slides)
    if (s) s->SetPicturePosition(mode);
}

}  // namespace mirevale
