// Parameters and their observers.
//
// Every tunable property of a stored object is a parameter that owns its value
// and an ordered list of observers (controls). Setting a new value tells every
// observer in attach order; setting the same value tells nobody.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "archive/ds_string.h"
#include "gfx/math_types.h"

namespace mirevale {

class MediaParam;

// The most observers (or owned controls) one list may hold.
inline constexpr size_t kMaxListEntries = 1073741823;
[[noreturn]] void ThrowListTooLong();

// Base of every observer. A control observes at most one parameter.
class MediaControl {
 public:
  MediaControl() = default;
  MediaControl(const MediaControl&) = delete;
  MediaControl& operator=(const MediaControl&) = delete;
  virtual ~MediaControl();

  // The observed parameter is going away.
  virtual void Detached() { param_ = nullptr; }
  // The observed value changed; `source` is the control that caused it, or null.
  virtual void Update(MediaControl* source) = 0;

  // Attaches to `p` (leaving any earlier parameter) and runs a first Update.
  void Attach(MediaParam* p);
  // Attaches without the first Update.
  void AttachSilently(MediaParam* p);
  void Detach();
  MediaParam* param() const { return param_; }

 protected:
  MediaParam* param_ = nullptr;
};

class MediaParam {
 public:
  MediaParam() = default;
  // Observers belong to the original; a copy starts with none of them.
  MediaParam(const MediaParam&) {}
  MediaParam& operator=(const MediaParam&) { return *this; }
  virtual ~MediaParam();

  // Tells every observer, in attach order.
  void Notify(MediaControl* source);
  const std::vector<MediaControl*>& observers() const { return observers_; }

 private:
  friend class MediaControl;
  std::vector<MediaControl*> observers_;
};

// A parameter with a value of type T.
template <class T>
class MediaParamTB : public MediaParam {
 public:
  using ValueType = T;
  MediaParamTB() = default;
  explicit MediaParamTB(const T& v) : value(v) {}
  MediaParamTB(const MediaParamTB& o) : MediaParam(), value(o.value) {}
  // Assignment copies the value only; observers are not told.
  MediaParamTB& operator=(const MediaParamTB& o) {
    value = o.value;
    return *this;
  }

  // The notifying setter.
  void Set(const T& v, MediaControl* source = nullptr) {
    if (v == value) return;
    value = v;
    Notify(source);
  }

  T value{};
};

// Keeps a copy of its parameter's value (an editor's undo snapshot).
template <class T>
class UndoCtrlT : public MediaControl {
 public:
  void Update(MediaControl*) override {
    if (param_) cached = static_cast<MediaParamTB<T>*>(param_)->value;
  }
  T cached{};
};

// A parameter with its undo control attached as the first observer.
template <class T>
class MediaParamT : public MediaParamTB<T> {
 public:
  MediaParamT() { undo_.Attach(this); }
  explicit MediaParamT(const T& v) : MediaParamTB<T>(v) { undo_.Attach(this); }
  MediaParamT(const MediaParamT& o) : MediaParamTB<T>(o) { undo_.Attach(this); }
  MediaParamT& operator=(const MediaParamT& o) {
    MediaParamTB<T>::operator=(o);
    return *this;
  }
  const UndoCtrlT<T>& undo() const { return undo_; }

 private:
  UndoCtrlT<T> undo_;
};

// A control that observes a parameter of type P.
template <class P>
class MediaControlT : public MediaControl {
 public:
  P* observed() const { return static_cast<P*>(param_); }
};

}  // namespace mirevale
