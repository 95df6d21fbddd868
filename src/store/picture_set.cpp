#include "store/picture_set.h"

#include <algorithm>

#include "gfx/device.h"

namespace mirevale {

namespace {

// Texels uploaded a frame for a slide that is not shown yet: a 1920 x 1080
// picture comes in four frames, each upload a small part of a frame's work.
constexpr int kUploadTexelsPerFrame = 512 * 1024;

bool Has(const std::vector<int>& slides, int slide) {
  return slide >= 0 && std::find(slides.begin(), slides.end(), slide) != slides.end();
}

}  // namespace

PictureSet::PictureSet(gfx::Device& device, uint64_t texelBudget) : device_(device), budget_(texelBudget) {}

PictureSet::~PictureSet() = default;

std::optional<size_t> PictureSet::Add(std::span<const uint8_t> bytes, std::string what, std::string* error) {
  std::optional<gfx::PictureSize> size = gfx::InspectPicture(bytes, error);
  if (!size) return std::nullopt;
  Picture p;
  p.bytes = bytes;
  p.what = std::move(what);
  p.width = uint32_t(size->width);
  p.height = uint32_t(size->height);
  p.format = size->format;
  gfx::TextureDesc desc;
  desc.width = size->width;
  desc.height = size->height;
  desc.format = size->format;
  desc.resident = false;  // texels when a slide needs them
  p.texture = device_.CreateTexture(desc);
  pictures_.push_back(std::move(p));
  return pictures_.size() - 1;
}

bool PictureSet::Wanted(const Picture& p) const {
  return p.always || Has(p.slides, current_) || Has(p.slides, next_);
}

void PictureSet::Use(size_t i) {
  Picture& p = pictures_[i];
  if (slide_ < 0) {
    p.always = true;
    MakeNow(i);
    return;
  }
  if (!Has(p.slides, slide_)) p.slides.push_back(slide_);
  if (slide_ == current_) MakeNow(i);
  else if (slide_ == next_) Prefetch(i, 0);
}

void PictureSet::Show(int current, int next) {
  current_ = current;
  next_ = next;
  // Pictures let go keep their storage until the end of this call: a picture
  // taking texels now takes one of the same size instead of making its own.
  for (size_t i = 0; i < pictures_.size(); ++i) {
    Picture& p = pictures_[i];
    if (Wanted(p)) continue;
    LetGo(p);
    if (p.texture && p.texture->Resident()) freed_.push_back(i);
  }
  // The next slide's pictures are decoded on the decoder's thread while this
  // one's are made here, but only with room left for this one's.
  uint64_t owed = 0;
  for (const Picture& p : pictures_)
    if (p.texture && p.state == State::Idle && Has(p.slides, current)) owed += Texels(p);
  for (size_t i = 0; i < pictures_.size(); ++i)
    if (Has(pictures_[i].slides, next) && !Has(pictures_[i].slides, current)) Prefetch(i, owed);
  for (size_t i = 0; i < pictures_.size(); ++i)
    if (Has(pictures_[i].slides, current)) MakeNow(i);
  for (size_t i : freed_) pictures_[i].texture->Evict();
  freed_.clear();
}

void PictureSet::TakeFreedStorage(Picture& p) {
  for (size_t i : freed_)
    if (p.texture->TakeStorage(*pictures_[i].texture)) return;
}

bool PictureSet::Reserve(Picture& p, bool needed, uint64_t keepFree) {
  const uint64_t left = budget_ - residentTexels_;
  if (Texels(p) + keepFree <= left) {
    residentTexels_ += Texels(p);
    return true;
  }
  if (needed) {
    device_.GetLog().Problem("picture " + p.what + " (" + std::to_string(p.width) + " x " + std::to_string(p.height) +
                             ") does not fit in what is left of the " + std::to_string(budget_ >> 20) +
                             " Mi texels the pictures shown at once may take; it is drawn as missing");
  }
  return false;
}

void PictureSet::Prefetch(size_t i, uint64_t keepFree) {
  Picture& p = pictures_[i];
  if (!p.texture || p.state != State::Idle || !Reserve(p, false, keepFree)) return;
  // Storage let go at this change, taken now: new storage would be the one
  // costly upload of a frame that has nothing else to do (a zeroed allocation
  // on a software rasteriser). New storage waits for the first band: made
  // here, it would be held beside the decoder's two copies of the texels.
  TakeFreedStorage(p);
  p.state = State::Queued;
  p.job = ++lastJob_;
  jobs_[p.job] = i;
  decoder_.Queue(p.job, p.bytes);
}

void PictureSet::MakeNow(size_t i) {
  Picture& p = pictures_[i];
  if (!p.texture) return;
  switch (p.state) {
    case State::Resident:
    case State::Failed:
      return;
    case State::Idle:
      if (!Reserve(p, true)) return;
      TakeFreedStorage(p);
      Decoded(p, DecodeNow(0, p.bytes));
      break;
    case State::Queued: {
      const uint64_t job = p.job;
      jobs_.erase(job);
      Decoded(p, decoder_.Take(job, p.bytes));
      break;
    }
    case State::Uploading:
      break;
  }
  if (p.state == State::Uploading) Upload(p, int(p.height));
}

void PictureSet::MakeNow(const gfx::Texture* texture) {
  for (size_t i = 0; i < pictures_.size(); ++i)
    if (texture && pictures_[i].texture.get() == texture) MakeNow(i);
}

void PictureSet::LetGo(Picture& p) {
  if (p.state == State::Idle || p.state == State::Failed) return;
  if (p.state == State::Queued) {
    decoder_.Cancel(p.job);
    jobs_.erase(p.job);  // a job already running is dropped when it comes back
  }
  residentTexels_ -= Texels(p);
  p.decoded.reset();
  p.rowsUploaded = 0;
  p.state = State::Idle;  // its storage is the caller's to hand on or evict
}

void PictureSet::Decoded(Picture& p, PictureDecoder::Done done) {
  std::string problem;
  if (!done.picture) problem = done.error;
  else if (uint32_t(done.picture->width) != p.width || uint32_t(done.picture->height) != p.height ||
           done.picture->format != p.format)
    problem = "it decodes to " + std::to_string(done.picture->width) + " x " + std::to_string(done.picture->height) +
              ", not the size its header gives";
  if (!problem.empty()) {
    device_.GetLog().Problem("picture " + p.what + ": " + problem);
    residentTexels_ -= Texels(p);
    p.texture->Evict();  // storage taken from another picture holds its texels
    p.state = State::Failed;
    return;
  }
  p.decoded = std::move(done.picture);
  p.rowsUploaded = 0;
  p.state = State::Uploading;
}

bool PictureSet::Upload(Picture& p, int rows) {
  const gfx::Picture& pic = *p.decoded;
  const int pitch = pic.width * gfx::BytesPerTexel(pic.format);
  const int end = std::min(pic.height, p.rowsUploaded + std::max(rows, 1));
  p.texture->Update(0, {0, p.rowsUploaded, pic.width, end}, pic.texels.data() + size_t(p.rowsUploaded) * size_t(pitch),
                    pitch);
  p.rowsUploaded = end;
  if (end < pic.height) return false;
  p.decoded.reset();
  p.state = State::Resident;
  return true;
}

void PictureSet::Pump() {
  decoder_.TakeDone(done_);
  for (PictureDecoder::Done& d : done_) {
    auto job = jobs_.find(d.id);
    if (job == jobs_.end()) continue;  // let go meanwhile
    const size_t i = job->second;
    jobs_.erase(job);
    Decoded(pictures_[i], std::move(d));
    if (pictures_[i].state == State::Uploading) uploading_.push_back(i);
  }
  done_.clear();
  int texels = kUploadTexelsPerFrame;
  while (!uploading_.empty() && texels > 0) {
    Picture& p = pictures_[uploading_.front()];
    if (p.state == State::Uploading) {
      const int rows = std::max(1, texels / int(p.width));
      texels -= rows * int(p.width);
      if (!Upload(p, rows)) break;
    }
    uploading_.erase(uploading_.begin());
  }
}

}  // namespace mirevale
