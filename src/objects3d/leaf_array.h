// DS_3D_in_2D_array_Constructor: many copies of one small mesh (leaves, petals,
// flakes) drifting across the whole picture in a common direction. The mesh and
// its picture travel inside the document as resource data records.
#pragma once

#include "gfx/math_types.h"
#include "params/media_param.h"
#include "scene/constructor.h"

namespace mirevale {

// The drift direction: an angle in degrees and the two axes derived from it,
// drift = (cos a, -sin a) and side = (-sin a, -cos a). The y components are
// negated because layer y grows downwards: angle 90 drifts upwards.
struct DS_StreamDirection {
  DS_StreamDirection() { Recompute(); }
  void Recompute();

  uint32_t angle = 0;
  Vec4 drift;
  Vec4 side;
};

// Settings shared by all drifting copies.
struct DS_StreamSettings {
  MediaParamT<unsigned int> size{0};  // pixels across a copy; half of it is the margin outside the picture
  DS_StreamDirection direction;
  MediaParamT<unsigned int> speed{50};
  MediaParamT<unsigned int> wander{0};      // sideways drift and swing
  MediaParamT<unsigned int> changeRate{0};  // how often a copy changes its sideways drift; 0 never
  MediaParamT<unsigned int> spin{100};      // tumbling speed
};

class DS_3D_in_2D_array_Constructor : public DS_ABObj_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_3D_in_2D_array_Constructor, 1)
  MIREVALE_CLONE(DS_3D_in_2D_array_Constructor)

  // The name, count, mesh and picture records, the stream settings (the
  // direction angle last, its axes recomputed at once), then the
  // DS_ABObj_Constructor section, which holds the name a second time.
  void Visit(Archive& ar, uint32_t version) override;

  DS_ResData meshData;  // module resource or embedded bytes
  DS_ResData pictureData;
  MediaParamT<unsigned int> count{0};  // fixed once the run-time object exists
  DS_StreamSettings stream;
};

}  // namespace mirevale
