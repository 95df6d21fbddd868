/*
 * Draws the layer's background through the effect with a fixed shift: the area's fifth and sixth
 * numbers, in layer pixels, are divided by the picture size to give an offset in texture units,
 * and either wrap flag adds one whole unit on its axis.
 */
#include "effects/background_copy.h"

#include "gfx/effect.h"
#include "params/param_io.h"
#include "scene/layer.h"

namespace mirevale {

DS_BackgroundCopy::DS_BackgroundCopy() : DS_FX_Constructor({.effect = kBackgroundCopyEffect}) {}

void DS_BackgroundCopy::Visit(Archive& ar, uint32_t) {
  Store(ar, "area", area);
  Store(ar, "wrapY", wrapY);
  Store(ar, "wrapX", wrapX);
  VisitBase<DS_FX_Constructor>(ar, this);
}

void DS_BackgroundCopy::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  const float w = layer.PictureWidth() ? float(layer.PictureWidth()) : 1.0f;
  const float h = layer.PictureHeight() ? float(layer.PictureHeight()) : 1.0f;
  // E.g. a fifth number of 200 on an 800-pixel-wide picture gives x = 0.25, or 1.25 with wrapX
  // set; a zero picture size counts as 1.
  float x = float(area.fifth.value) / w, y = float(area.sixth.value) / h;
  if (wrapY.value != 0) y += 1;
  if (wrapX.value != 0) x += 1;
  const float off[2] = {x, y};
  effect->SetFloatArray("offset", off);
  DrawCommon(layer);
}

}  // namespace mirevale
