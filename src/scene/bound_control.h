// DS_BoundControl: a stored edge rule that a constructor binds to one side.
#pragma once

#include "archive/item.h"
#include "params/media_param.h"

namespace mirevale {

class DS_BoundControl : public DS_IOF_Item {
 public:
  MIREVALE_STORED_CLASS(DS_BoundControl, 1)

  // Section: mode (long), then the four values (signed), stored directly.
  void Visit(Archive& ar, uint32_t version) override;

  int32_t side = -1;  // 0 to 3 once the owner binds it
  uint32_t spare = 0;
  MediaParamT<int> mode{0};
  MediaParamT<unsigned int> values[4];
};

}  // namespace mirevale
