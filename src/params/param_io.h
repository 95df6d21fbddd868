// Stored forms of the parameters.
//
// Store(): the value is assigned straight into the parameter; observers are not
// told. StoreNotify(): the value goes through the notifying setter, so derived
// outputs (scaled values, bindings) match it after loading. Each owner's layout
// says which form a field uses.
#pragma once

#include "archive/archive.h"
#include "params/compound.h"
#include "params/scaled.h"

namespace mirevale {

inline void VisitVec3(Archive& ar, const char* name, Vec3& v) {
  ar.BeginGroup(name);
  ar.F32("x", v.x);
  ar.F32("y", v.y);
  ar.F32("z", v.z);
  ar.EndGroup();
}

inline void Store(Archive& ar, const char* n, MediaParamTB<int>& p) { ar.I32(n, p.value); }
inline void Store(Archive& ar, const char* n, MediaParamTB<unsigned int>& p) { ar.U32(n, p.value); }
inline void Store(Archive& ar, const char* n, MediaParamTB<Vec3>& p) { VisitVec3(ar, n, p.value); }
inline void Store(Archive& ar, const char* n, MediaParamTB<Point>& p) { ar.Pt(n, p.value); }
inline void Store(Archive& ar, const char* n, MediaParamTB<ds_string>& p) { ar.Str(n, p.value); }

template <class P>
void StoreNotify(Archive& ar, const char* name, P& p) {
  MediaParamTB<typename P::ValueType> tmp(p.value);
  Store(ar, name, tmp);
  if (ar.Reading()) p.Set(tmp.value);
}

// Six long integers: left, right, top, bottom, fifth, sixth.
void Store(Archive& ar, const char* name, MediaRectangle& r);
// Four corners, three floats each.
void Store(Archive& ar, const char* name, MediaQuad& q);
// Size (long), weight (signed), italic (long), face (string).
void Store(Archive& ar, const char* name, FontMediaParam& f);

}  // namespace mirevale
