// DS_GuidPictureRef: the key of a picture kept in the resource store under a
// GUID (masks of the effects, the lake's bump map).
#pragma once

#include "archive/archive.h"
#include "params/res_manager.h"

namespace mirevale {

// A fresh GUID (version 4), from a sequence of its own that starts the same in
// every run. It never takes numbers from the scene's shared generator, so
// making one does not change any scene's random sequence.
Guid NewGuid();

struct DS_GuidPictureRef {
  // A new reference names no stored picture: a fresh GUID, no name, flag set.
  DS_GuidPictureRef() : guid(NewGuid()) {}

  // Stored form: the GUID as text in braces, the name, the flag (one byte).
  // A GUID text that does not parse reads as the null GUID.
  void Visit(Archive& ar, const char* name);

  Guid guid;
  ds_string name;
  bool flag = true;
  bool operator==(const DS_GuidPictureRef&) const = default;
};

}  // namespace mirevale
