// DS_SlideShow_Light: the root of a document. Holds the slides and the music
// playlist; shows one slide at a time, advancing on each slide's times with a
// fade to black between slides.
#pragma once

#include <memory>
#include <vector>

#include "params/audio_file.h"
#include "archive/item.h"
#include "scene/shared_handle.h"
#include "scene/slide.h"
#include "scene/slide_timer.h"

namespace mirevale {

class DS_SlideShow_Light : public DS_IOF_Item {
 public:
  MIREVALE_STORED_CLASS(DS_SlideShow_Light, 1)

  // Slide count and slides, then music count and audio files.
  void Visit(Archive& ar, uint32_t version) override;

  // Scene start: every slide's layer and objects are made.
  void Start();
  void FrameMove(float t);
  void Render(int pass);
  // True when this frame's drawing starts by clearing the back buffer itself
  // (the slide is drawn without off-screen passes).
  bool ClearsBackBuffer() const;
  void OnLostDevice();
  void OnResetDevice();
  void SetPicturePosition(int mode);
  // The back buffer has a new size: every slide is laid out for it again, as
  // at start, and the fade between slides covers it.
  void Resize(int width, int height);

  // False only while the slide on screen is a plain picture (the base layer,
  // its camera holding still) with nothing drawn over it: such a slide looks
  // the same every frame. Objects never drawn (sounds) do not count; fades and
  // slide changes are the caller's to compare.
  bool CurrentSlideMoves() const;

  DS_SlideContainer* CurrentSlide() const { return current_.get(); }
  const FadeQuad* fadeQuad() const { return fade_.get(); }

  std::vector<DS_SharedHandle<DS_SlideContainer>> slides;
  std::vector<DS_SharedHandle<DS_AudioFile>> musicFiles;

 private:
  DS_SharedHandle<DS_SlideContainer> current_;
  SlideTimer timer_;
  std::vector<SlideTimes> times_;  // read once at start, not per frame
  std::vector<bool> near_;         // slides told they are shown or next
  std::unique_ptr<FadeQuad> fade_;

  int BackgroundPasses() const;
  // Makes the timer's current slide the one shown, with its pictures.
  void ShowCurrent();
};

}  // namespace mirevale
