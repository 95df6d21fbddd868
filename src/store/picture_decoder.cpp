#include "store/picture_decoder.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace mirevale {

PictureDecoder::Done DecodeNow(uint64_t id, std::span<const uint8_t> bytes) {
  PictureDecoder::Done d;
  d.id = id;
  d.picture = gfx::DecodePicture(bytes, &d.error);
  return d;
}

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PictureDecoder::Queue(uint64_t id, std::span<const uint8_t> bytes) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({id, bytes});
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

bool PictureDecoder::Cancel(uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.id == id; });
  if (it == queue_.end()) return false;
  queue_.erase(it);
  return true;
}

void PictureDecoder::TakeDone(std::vector<Done>& out) {
  out.clear();
  std::lock_guard lock(mutex_);
  out.swap(finished_);
}

PictureDecoder::Done PictureDecoder::Take(uint64_t id, std::span<const uint8_t> bytes) {
  std::unique_lock lock(mutex_);
  auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.id == id; });
  if (queued != queue_.end()) {
    queue_.erase(queued);
    lock.unlock();
    return DecodeNow(id, bytes);
  }
  auto finished = [&] { return std::find_if(finished_.begin(), finished_.end(), [&](const Done& d) { return d.id == id; }); };
  done_.wait(lock, [&] { return finished() != finished_.end() || running_ != id; });
  auto it = finished();
  if (it == finished_.end()) {  // never queued
    lock.unlock();
    return DecodeNow(id, bytes);
  }
  Done d = std::move(*it);
  finished_.erase(it);
  return d;
}

void PictureDecoder::Run() {
  // Decoding ahead yields to drawing: a lower priority for this thread alone
  // (a thread's id names it here). Not the lowest: on a busy machine that
  // starved it for seconds, and a slide that came before its picture was
  // decoded had it decoded on the frame path.
  setpriority(PRIO_PROCESS, id_t(gettid()), 5);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    Job job = queue_.front();
    queue_.pop_front();
    running_ = job.id;
    lock.unlock();
    Done d = DecodeNow(job.id, job.bytes);
    lock.lock();
    running_.reset();
    finished_.push_back(std::move(d));
    done_.notify_all();
  }
}

}  // namespace mirevale
