// The pictures of a scene on the device, each made while a slide near the one
// shown needs it and let go after: memory follows the slides on screen, not
// the length of the show.
//
// Every picture's texture is made when it is first asked for, without texels
// (its size comes from the file's header), so whoever holds it keeps the same
// object for the scene. Its texels come and go: made for the slide shown (at
// once) and the next one (decoded ahead on the decoder's thread, uploaded a
// band of rows a frame), let go when neither uses it. A picture asked for
// outside any slide is made at once and kept.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/picture.h"
#include "store/picture_decoder.h"

namespace mirevale {

namespace gfx {
class Device;
class Texture;
}  // namespace gfx

class PictureSet {
 public:
  // `texelBudget`: the texels all pictures holding texels at once may take.
  PictureSet(gfx::Device& device, uint64_t texelBudget);
  ~PictureSet();

  // A picture from file bytes, which must stay as they are for the set's life.
  // Nothing, with *error, when the header is not one of a picture we read.
  // `what` names the picture in messages.
  std::optional<size_t> Add(std::span<const uint8_t> bytes, std::string what, std::string* error);
  // Null when the device could not make it.
  const std::shared_ptr<gfx::Texture>& Texture(size_t picture) const { return pictures_[picture].texture; }
  uint32_t Width(size_t picture) const { return pictures_[picture].width; }
  uint32_t Height(size_t picture) const { return pictures_[picture].height; }

  // The slide whose pictures are being asked for (-1: none) until the scope ends.
  class SlideScope {
   public:
    SlideScope(PictureSet* set, int slide) : set_(set), saved_(set ? set->slide_ : -1) {
      if (set_) set_->slide_ = slide;
    }
    ~SlideScope() {
      if (set_) set_->slide_ = saved_;
    }
    SlideScope(const SlideScope&) = delete;
    SlideScope& operator=(const SlideScope&) = delete;

   private:
    PictureSet* set_;
    int saved_;
  };

  // The slide of the scope open now; -1: none.
  int ScopeSlide() const { return slide_; }
  // The picture is used by the slide in scope (made now if that slide is
  // shown, ahead if it is next), or outside any slide by the scene (made now
  // and kept).
  void Use(size_t picture);
  // Slide `current` is shown and `next` follows (-1: none): pictures neither
  // uses are let go, the current slide's are made now, the next one's are
  // decoded ahead.
  void Show(int current, int next);
  // Texels now, whoever uses it (a copy is being drawn from it).
  void MakeNow(size_t picture);
  // The same for the picture of a texture; nothing for a texture not of this set.
  void MakeNow(const gfx::Texture* texture);
  // Once a frame: takes what the decoder has done and uploads a band of it.
  void Pump();

  // No picture is being decoded ahead or uploaded: the decoded texels in
  // flight (a picture's worth of memory, for a few frames) are gone.
  bool Settled() const { return jobs_.empty() && uploading_.empty(); }
  // Texels of the pictures that hold texels, or are being decoded for it.
  uint64_t residentTexels() const { return residentTexels_; }

 private:
  enum class State : uint8_t { Idle, Queued, Uploading, Resident, Failed };
  struct Picture {
    std::shared_ptr<gfx::Texture> texture;
    std::span<const uint8_t> bytes;
    std::string what;
    uint32_t width = 0, height = 0;
    gfx::Format format = gfx::Format::A8R8G8B8;
    std::vector<int> slides;  // that use it, each once
    bool always = false;      // used outside any slide
    State state = State::Idle;
    uint64_t job = 0;  // its decoding job while queued
    std::optional<gfx::Picture> decoded;
    int rowsUploaded = 0;
  };
  uint64_t Texels(const Picture& p) const { return uint64_t(p.width) * p.height; }
  bool Wanted(const Picture& p) const;
  // Claims the picture's texels from the budget, leaving `keepFree` texels
  // unclaimed; says so when `needed` and they do not fit.
  bool Reserve(Picture& p, bool needed, uint64_t keepFree = 0);
  void Prefetch(size_t picture, uint64_t keepFree);
  // No longer wanted: back to Idle, its texture's storage left for the caller.
  void LetGo(Picture& p);
  // Storage of a size the picture needs, from one let go in this Show.
  void TakeFreedStorage(Picture& p);
  void Decoded(Picture& p, PictureDecoder::Done done);
  // Uploads up to `rows` rows; true when the picture is complete.
  bool Upload(Picture& p, int rows);

  gfx::Device& device_;
  uint64_t budget_;
  uint64_t residentTexels_ = 0;
  int slide_ = -1;
  int current_ = -1, next_ = -1;
  std::vector<Picture> pictures_;
  std::map<uint64_t, size_t> jobs_;  // queued job -> picture
  uint64_t lastJob_ = 0;
  std::vector<size_t> uploading_;  // pictures decoded ahead, being uploaded
  std::vector<PictureDecoder::Done> done_;  // kept from frame to frame
  std::vector<size_t> freed_;               // let go in this Show, storage not yet evicted
  // Declared last, so destroyed first: its thread is joined before anything else goes.
  PictureDecoder decoder_;
};

}  // namespace mirevale
