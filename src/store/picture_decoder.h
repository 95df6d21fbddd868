// Decodes pictures on a thread of its own, so that the frame path only uploads
// what is decoded. One thread, started with the first job and joined when the
// decoder is destroyed; jobs are decoded in the order they were queued.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "gfx/picture.h"

namespace mirevale {

class PictureDecoder {
 public:
  struct Done {
    uint64_t id = 0;
    std::optional<gfx::Picture> picture;
    std::string error;  // when there is no picture
  };

  PictureDecoder() = default;
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // `bytes` must stay as they are until the job is taken back, cancelled or
  // the decoder is destroyed. Ids are the caller's and must be unique.
  void Queue(uint64_t id, std::span<const uint8_t> bytes);
  // Removes a job not started yet; false when it is running or done (its
  // result then comes as usual).
  bool Cancel(uint64_t id);
  // The jobs done so far, without waiting, into `out` (emptied first; its
  // memory is reused from call to call).
  void TakeDone(std::vector<Done>& out);
  // Waits until the job is done and returns it; a job not queued is decoded
  // on the calling thread (the caller needs it now).
  Done Take(uint64_t id, std::span<const uint8_t> bytes);

 private:
  struct Job {
    uint64_t id;
    std::span<const uint8_t> bytes;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;  // a job was queued, or the decoder stops
  std::condition_variable done_;  // a job is done
  std::deque<Job> queue_;
  std::optional<uint64_t> running_;
  std::vector<Done> finished_;
  bool stop_ = false;
  std::thread thread_;
};

// Decodes on the calling thread.
PictureDecoder::Done DecodeNow(uint64_t id, std::span<const uint8_t> bytes);

}  // namespace mirevale
