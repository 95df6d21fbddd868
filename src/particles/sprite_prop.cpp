#include "particles/sprite_prop.h"

#include "params/res_manager.h"
#include "params/param_io.h"

namespace mirevale {

namespace {
// An inline record carries a picture when it names a module resource or holds bytes.
bool HasInlinePicture(const DS_ResData& r) { return r.id != 0 || !r.data.bytes.empty(); }
}  // namespace

void DS_BaseSpriteProp::Visit(Archive& ar, uint32_t v) {
  VisitBase<DS_ViewObjCtrl>(ar, this);
  Store(ar, "count", count);
  // Before version 3 the speed sat here rather than in the view section.
  if (v < 3) Store(ar, "speed", speed);
  Store(ar, "spriteSize", spriteSize);
  StoreNotify(ar, "transparency", transparency);
  Store(ar, "blendMode", blendMode);
  Store(ar, "color", color);
  ar.F32("fadeRate", fadeRate);
  ar.F32("fadeMin", fadeMin);
  ar.F32("fadeMax", fadeMax);
  ar.F32("scaleMin", scaleMin);
  ar.F32("scaleMax", scaleMax);
  if (v != 1) {
    picture.Visit(ar, "picture");
    overlayPicture.Visit(ar, "overlayPicture");
  } else {
    VisitList(ar, "legacyFrames", legacyFrames, kMinResDataBytes,
              [&](DS_ResData& r) { VisitResData(ar, nullptr, r); });
    VisitResData(ar, "legacyOverlay", legacyOverlay);
  }
  ar.I32("reservedCount", reservedCount);
  ar.F32("reservedFloat", reservedFloat);
  ar.I32("stripFrames", stripFrames);
  ar.F32("stripRate", stripRate);
  ar.Bool("stripEnabled", stripEnabled);
  if (v == 1) VisitList(ar, "legacyFrameTimes", legacyFrameTimes, 4, [&](float& f) { ar.F32(nullptr, f); });
  if (v >= 4) ar.I32("pictureKind", pictureKind);
  if (v >= 5) {
    Store(ar, "flipVertical", flipVertical);
    Store(ar, "flipHorizontal", flipHorizontal);
  }
  if (v >= 6) Store(ar, "rebuildOnFrameChange", rebuildOnFrameChange);

  // Writers always write the newest layout, so the inline pictures become
  // links now: the frames under the key of the first record, the overlay
  // under its own. The records stay for the store to import.
  if (ar.Reading() && v == 1) {
    if (picture.key.path.empty() && !legacyFrames.empty()) picture.Assign(DS_FileLink3::FromResData(legacyFrames.front()));
    if (HasInlinePicture(legacyOverlay)) overlayPicture.Assign(DS_FileLink3::FromResData(legacyOverlay));
  }
}

void DS_BaseSpriteProp::ImportInlinePictures(DS_DocResManager& store) {
  auto has = [&](const DS_ResKey& key) {
    for (const auto& p : store.pictureSources)
      if (p.key == key) return true;
    return false;
  };
  if (!legacyFrames.empty() && !has(picture.key)) {
    if (legacyFrames.size() > 1) store.frameTimes.push_back({picture.key, legacyFrameTimes});
    store.pictureSources.push_back({picture.key, std::move(legacyFrames)});
  }
  if (HasInlinePicture(legacyOverlay) && !has(overlayPicture.key))
    store.pictureSources.push_back({overlayPicture.key, {std::move(legacyOverlay)}});
  legacyFrames.clear();
  legacyFrameTimes.clear();
  legacyOverlay = DS_ResData{};
}

}  // namespace mirevale
