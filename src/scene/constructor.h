// Constructors (stored parameter sets) and run-time objects.
//
// The document stores constructors. At scene start each one creates a run-time
// object that holds its own copy of the constructor; the slide then deletes the
// constructors it read.
#pragma once

#include <memory>

#include "archive/item.h"

namespace mirevale {

class DS_2D_Light;
class DS_ABObj;
class DS_DocResManager;

class DS_ABObj_Constructor : public DS_IOF_Item {
 public:
  MIREVALE_STORED_CLASS(DS_ABObj_Constructor, 1)

  // A copy with this constructor's copy rules (run-time objects hold one).
  virtual std::unique_ptr<DS_ABObj_Constructor> Clone() const = 0;
  // The run-time object, holding a copy of this constructor. Families whose
  // run-time objects are not built yet make none; the slide then skips them.
  virtual std::shared_ptr<DS_ABObj> CreateObject() const { return nullptr; }
  // Resets run state when the slide becomes current.
  virtual void Restart() {}
  // Older layouts carried pictures inline; once the document is read they move
  // into the resource store under the links they were given.
  virtual void ImportInlinePictures(DS_DocResManager& store) {}

  // Section: the name. The placement flag is not stored.
  void Visit(Archive& ar, uint32_t version) override;

  // True once for a constructor whose placement flag is clear, which it then
  // sets: the caller gives the object its family's default place (static
  // objects, discharges, explosions and texts). The flag is set from the start
  // and copied, so every constructor read from a document keeps its stored
  // position whatever else it stores.
  bool TakePlacement() {
    if (placed) return false;
    placed = 1;
    return true;
  }

  uint8_t placed = 1;  // the placement flag
  ds_string name;
};

// Declares a concrete constructor's Clone from its copy constructor.
#define MIREVALE_CLONE(Class) \
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override { return std::make_unique<Class>(*this); }

}  // namespace mirevale
