/*
 * Stores compound parameters as named groups, visiting each field in a fixed order. Because every
 * field goes through Store, loaded values are assigned without telling observers.
 */
#include "params/param_io.h"

namespace mirevale {

void Store(Archive& ar, const char* name, MediaRectangle& r) {
  ar.BeginGroup(name);
  Store(ar, "left", r.left);
  Store(ar, "right", r.right);
  Store(ar, "top", r.top);
  Store(ar, "bottom", r.bottom);
  Store(ar, "fifth", r.fifth);
  Store(ar, "sixth", r.sixth);
  ar.EndGroup();
}

void Store(Archive& ar, const char* name, MediaQuad& q) {
  static const char* const kCorner[4] = {"corner0", "corner1", "corner2", "corner3"};
  ar.BeginGroup(name);
  // The corners are stored as corner0 to corner3, each one a group of x, y and z.
  for (int i = 0; i < 4; ++i) Store(ar, kCorner[i], q.corners[i]);
  ar.EndGroup();
}

void Store(Archive& ar, const char* name, FontMediaParam& f) {
  ar.BeginGroup(name);
  ar.U32("size", f.size);
  ar.I32("weight", f.weight);
  ar.U32("italic", f.italic);
  ar.Str("face", f.face);
  ar.EndGroup();
}

}  // namespace mirevale
