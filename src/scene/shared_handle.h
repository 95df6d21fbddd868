// DS_SharedHandle: the reference-counted handle that slides, layers and
// run-time objects are held by.
#pragma once

#include <memory>

#include "archive/archive.h"

namespace mirevale {

template <class T>
using DS_SharedHandle = std::shared_ptr<T>;

// Visits an object slot of a family.
template <class T>
void VisitObject(Archive& ar, const char* name, Family family, DS_SharedHandle<T>& p) {
  std::shared_ptr<DS_IOF_Item> item = p;
  ar.Object(name, family, item);
  p = std::static_pointer_cast<T>(item);
}

}  // namespace mirevale
