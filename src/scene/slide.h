// DS_SlideContainer: one slide, with its times, layer and constructors.
#pragma once

#include <vector>

#include "archive/item.h"
#include "params/media_param.h"
#include "scene/constructor.h"
#include "scene/layer.h"
#include "scene/object.h"
#include "scene/scene_context.h"
#include "scene/shared_handle.h"

namespace mirevale {

class DS_SlideContainer : public DS_IOF_Item {
 public:
  MIREVALE_STORED_CLASS(DS_SlideContainer, 2)

  // Times (signed, direct), spare (long), name, layer, the first constructor
  // list and, for v > 1, the second.
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<unsigned int> fadeInTime{1};
  MediaParamT<unsigned int> fadeOutTime{1};
  MediaParamT<unsigned int> displayTime{10};
  MediaParamT<int> spare{0};
  MediaParamTB<ds_string> name;
  DS_SharedHandle<DS_2D_Light> layer;
  // As read; emptied at scene start when the run-time objects are made.
  std::vector<DS_SharedHandle<DS_ABObj_Constructor>> constructors;       // drawn
  std::vector<DS_SharedHandle<DS_ABObj_Constructor>> otherConstructors;  // updated, never drawn

  // Run-time objects made at scene start from the two lists.
  std::vector<DS_SharedHandle<DS_ABObj>> drawnObjects;
  std::vector<DS_SharedHandle<DS_ABObj>> otherObjects;
  // This slide's layout: every operation below (and the show's drawing of the
  // slide) runs with it as the current view, so slides never lay each other out.
  SlideView view;

  // Scene start: the layer's resources and layout (at the back-buffer size when
  // the device has one, so a slide not yet shown is laid out too), then one
  // run-time object per constructor; the constructors are deleted afterwards.
  void Start();
  void SetPicturePosition(int mode);
  // The slide becomes current: its drawn objects restart, and the objects of
  // both lists start (sounds begin to play).
  void Activate();
  // The slide is left: the objects of both lists stop.
  void Deactivate();
  // Tells every object whether the slide is shown or next (DS_ABObj::SetNear).
  void SetNear(bool near);
  void FrameMove(float t);
  void OnLostDevice();
};

}  // namespace mirevale
