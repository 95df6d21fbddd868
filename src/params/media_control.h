// Controls that bind a parameter to an operation of the object that owns it.
#pragma once

#include <memory>
#include <vector>

#include "params/media_param.h"

namespace mirevale {

// Calls owner->method(value) whenever the parameter changes, and once when bound.
template <class T, class O>
class DS_FunLightCtrl : public MediaControlT<MediaParamTB<T>> {
 public:
  using Method = void (O::*)(T);
  DS_FunLightCtrl(O* owner, Method method) : owner_(owner), method_(method) {}
  void Update(MediaControl*) override {
    if (this->param_) (owner_->*method_)(this->observed()->value);
  }

 private:
  O* owner_;
  Method method_;
};

// Calls owner->method() whenever the parameter changes; not called when bound.
template <class O>
class DS_FunLightCtrl2 : public MediaControl {
 public:
  using Method = void (O::*)();
  DS_FunLightCtrl2(O* owner, Method method) : owner_(owner), method_(method) {}
  void Update(MediaControl*) override { (owner_->*method_)(); }

 private:
  O* owner_;
  Method method_;
};

// The bindings an object made on its own parameters. The owner destroys them;
// a copy of the owner starts with none (it binds its own parameters anew).
class ControlList {
 public:
  ControlList() = default;
  ControlList(const ControlList&) {}
  ControlList& operator=(const ControlList&) { return *this; }

  template <class T, class O>
  void Bind(O* owner, MediaParamTB<T>& param, void (O::*method)(T)) {
    auto c = std::make_unique<DS_FunLightCtrl<T, O>>(owner, method);
    c->Attach(&param);
    Keep(std::move(c));
  }
  template <class O>
  void Bind(O* owner, MediaParam& param, void (O::*method)()) {
    auto c = std::make_unique<DS_FunLightCtrl2<O>>(owner, method);
    c->AttachSilently(&param);
    Keep(std::move(c));
  }
  size_t size() const { return controls_.size(); }

 private:
  void Keep(std::unique_ptr<MediaControl> c) {
    if (controls_.size() >= kMaxListEntries) ThrowListTooLong();
    controls_.push_back(std::move(c));
  }
  std::vector<std::unique_ptr<MediaControl>> controls_;
};

}  // namespace mirevale
