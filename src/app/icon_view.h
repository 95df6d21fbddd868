// The desktop icon overlay as the player's commands see it. The overlay
// itself comes later; until then the player keeps only the own-icons flag.
#pragma once

namespace mirevale::app {

class DesktopIconView {
 public:
  virtual ~DesktopIconView() = default;
  virtual bool IsShown() const = 0;
  virtual void SetShown(bool shown) = 0;
};

}  // namespace mirevale::app
