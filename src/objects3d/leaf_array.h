// DS_3D_in_2D_array_Constructor: many copies of one small mesh (leaves, petals,
// flakes) drifting across the whole picture in a common direction. The mesh and
// its picture travel inside the document as resource data records.
#pragma once

#include "gfx/math_types.h"
#include "objects3d/mesh_part.h"
#include "params/media_param.h"
#include "scene/constructor.h"
#include "scene/object.h"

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
  // A DS_3D_in_2D_array holding a copy of this constructor with `count`
  // drifting copies of the mesh.
  std::shared_ptr<DS_ABObj> CreateObject() const override;

  DS_ResData meshData;  // module resource or embedded bytes
  DS_ResData pictureData;
  MediaParamT<unsigned int> count{0};  // fixed once the run-time object exists
  DS_StreamSettings stream;
};

// Drifts one copy across the picture: along the drift direction, sideways by
// its side value, and back in at the opposite edge when it leaves.
class DS_SreamAnim : public DS_AnimationBase {
 public:
  // A random position on the picture, side and speed factor.
  DS_SreamAnim(const DS_StreamSettings& settings, const float& streamTime);
  // One drift step at the stream time; the frame is not touched.
  void Drift();
  float X() const { return position.m[3][0]; }
  float Y() const { return position.m[3][1]; }

  Matrix position;  // translation to the copy's place in picture pixels
  float side;
  float lastSideChange = 0;
  float speedFactor;
  float lastStep = 0;
  float step = 0;
  const DS_StreamSettings& settings;

 private:
  const float& streamTime_;
};

// A falling leaf: drifts, tumbles about three axes and swings.
class DS_LeafFallAnim : public DS_SreamAnim {
 public:
  DS_LeafFallAnim(const DS_StreamSettings& settings, const float& streamTime);
  // Drift, then world = local × scale to `size` pixels × tumble × swing × position.
  void Animate(DS_Frame& frame) override;

  struct Turn {
    float rate, angle;  // degrees per time unit, degrees
  };
  Turn tumble[3];  // about x, y, z
  Turn swing[2];   // about y (held 50 units off the centre), then x
};

// The run-time object: one mesh part whose frame is the parent of every copy.
class DS_3D_in_2D_array : public DS_ABObj {
 public:
  explicit DS_3D_in_2D_array(std::unique_ptr<DS_3D_in_2D_array_Constructor> clone);

  // Every copy drawn twice, alpha-blended: back faces, then front faces.
  void Render(DS_2D_Light& layer) override;
  void FrameMove(float t) override;

  const DS_MeshPart& part() const { return part_; }

 private:
  DS_3D_in_2D_array_Constructor* clone_;
  DS_MeshPart part_;
  std::vector<std::unique_ptr<DS_Frame>> copies_;
  float streamTime_ = 0;
};

}  // namespace mirevale
