#include "params/media_param.h"

#include <algorithm>

namespace mirevale {

void ThrowListTooLong() { throw std::length_error("list<T> too long"); }

MediaControl::~MediaControl() { Detach(); }

void MediaControl::Attach(MediaParam* p) {
  AttachSilently(p);
  Update(nullptr);
}

void MediaControl::AttachSilently(MediaParam* p) {
  Detach();
  if (p->observers_.size() >= kMaxListEntries) ThrowListTooLong();
  param_ = p;
  p->observers_.push_back(this);
}

void MediaControl::Detach() {
  if (!param_) return;
  auto& list = param_->observers_;
  list.erase(std::find(list.begin(), list.end(), this));
  param_ = nullptr;
}

MediaParam::~MediaParam() {
  // Observers may outlive us (bindings owned elsewhere): let them forget us.
  for (MediaControl* c : observers_) c->Detached();
}

void MediaParam::Notify(MediaControl* source) {
  // By index: an observer may attach further observers while being told.
  for (size_t i = 0; i < observers_.size(); ++i) observers_[i]->Update(source);
}

}  // namespace mirevale
