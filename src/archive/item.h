// DS_IOF_Item: the base of every stored item, and the helpers its subclasses use
// to name their class, their newest layout version and their base section.
#pragma once

#include <cstdint>
#include <memory>

#include "archive/archive.h"

namespace mirevale {

class DS_IOF_Item {
 public:
  virtual ~DS_IOF_Item() = default;
  virtual const char16_t* ClassName() const = 0;
  // The layout version writers write.
  virtual uint32_t NewestVersion() const = 0;
  // Visits this class's own fields as stored in `version`, then its base section.
  // With a writing archive, this is the item's Write.
  virtual void Visit(Archive& ar, uint32_t version) = 0;
};

// Declares a stored class's name and newest version inside its body.
#define MIREVALE_STORED_CLASS(Class, Version)                                    \
  static constexpr const char16_t* kClassName = u"" #Class;                      \
  static constexpr uint32_t kVersion = Version;                                  \
  const char16_t* ClassName() const override { return kClassName; }              \
  uint32_t NewestVersion() const override { return kVersion; }

// Visits the section of base class `Base` of `self`: its header, then its fields.
template <class Base, class Self>
void VisitBase(Archive& ar, Self* self) {
  ar.Section(Base::kClassName, Base::kVersion, [&](uint32_t v) { self->Base::Visit(ar, v); });
}

// Visits a fixed-place item (one read without a registry): its header, then its fields.
template <class T>
void VisitSection(Archive& ar, T& item) {
  ar.Section(T::kClassName, T::kVersion, [&](uint32_t v) { item.Visit(ar, v); });
}

}  // namespace mirevale
