/*
 * A piece of text is laid out once into a texture, then drawn each frame into a box-sized render
 * target with an alpha that follows a delay, fade-in, hold and fade-out cycle. LoadEffect makes
 * the target, takes the font from the resource store and lays out the text with LayoutText.
 * UpdateParticle advances the cycle time and the opacity. PrepareFrame draws the text at that
 * opacity into the target and gives the target to the effect, running LoadEffect again when the
 * target is lost.
 */
#include "particles/static_text.h"

#include <string>
#include <vector>

#include "scene/guid_picture_ref.h"
#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/font.h"
#include "params/param_io.h"
#include "scene/layer.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale {

DS_StaticTextConstructor::DS_StaticTextConstructor() { color.Set(255); }

void DS_StaticTextConstructor::Visit(Archive& ar, uint32_t) {
  Store(ar, "verticalAlign", verticalAlign);
  Store(ar, "horizontalAlign", horizontalAlign);
  Store(ar, "text", text);
  Store(ar, "font", font);
  Store(ar, "fadeInTime", fadeInTime);
  Store(ar, "fadeOutTime", fadeOutTime);
  Store(ar, "holdTime", holdTime);
  Store(ar, "startDelay", startDelay);
  VisitBase<DS_StatBaseFXCtrl>(ar, this);
}

// Take delay 500, fade in 1000, hold 2000 and fade out 1000: t = 1000 gives 0.5, t = 2000 gives 1,
// t = 4000 gives 1 - 500/1000 = 0.5, and from 4500 on the result is false. A zero fade-in or
// fade-out leaves its range empty, so that branch's division never runs.
bool TextOpacityAt(const TextPhases& p, float t, float* opacity) {
  if (t < p.delay) {
    *opacity = 0;
  } else if (t < p.delay + p.fadeIn) {
    *opacity = (t - p.delay) / p.fadeIn;
  } else if (t < p.delay + p.fadeIn + p.hold) {
    *opacity = 1;
  } else if (t < p.delay + p.hold + p.fadeOut + p.fadeIn) {
    *opacity = 1 - (t - p.delay - p.hold - p.fadeIn) / p.fadeOut;
  } else {
    return false;
  }
  return true;
}

uint8_t TextAlpha(float opacity) {
  if (opacity >= 1) return 255;
  if (opacity <= 0) return 0;
  // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5, stored as 128.
  return uint8_t(opacity * 255 + 0.5f);
}

uint32_t TextDrawFlags(int h, int v) {
  // For example, h = 2 and v = 1 give 2 | 4 = 6; any value other than 1 or 2 adds no flag.
  uint32_t flags = h == 1 ? 1 : h == 2 ? 2 : 0;
  if (v == 1) flags |= 4;
  if (v == 2) flags |= 8;
  return flags;
}

gfx::Picture LayoutText(gfx::Font& font, std::u16string_view text, int width, int height, uint32_t flags) {
  gfx::Picture box;
  if (text.empty() || width <= 0 || height <= 0) return box;
  // Lines break at the text's own line breaks only: a line wider than the box
  // is cut at its edge, as the stored layout was made.
  std::vector<std::u16string_view> lines;
  // The loop runs up to text.size() inclusive, so a trailing '\n' still yields a final empty line,
  // and that line takes a cell in the vertical placement.
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  box.width = width;
  box.height = height;
  box.texels.assign(size_t(width) * size_t(height) * 4, 0);
  // Transparent white, so that filtering at glyph edges does not darken them.
  for (size_t i = 0; i < box.texels.size(); i += 4) box.texels[i] = box.texels[i + 1] = box.texels[i + 2] = 0xFF;
  const int cell = font.CellHeight();
  const int total = cell * int(lines.size());
  // With lines taller than the box, the bottom and centre placements give a negative y; the row
  // check below then drops the rows above the top.
  int y = (flags & 8) ? height - total : (flags & 4) ? (height - total) / 2 : 0;
  for (std::u16string_view line : lines) {
    gfx::Picture pic = font.Render(line, 0xFFFFFFFFu);
    int x = (flags & 2) ? width - pic.width : (flags & 1) ? (width - pic.width) / 2 : 0;
    for (int row = 0; row < pic.height; ++row) {
      int by = y + row;
      if (by < 0 || by >= height) continue;
      for (int col = 0; col < pic.width; ++col) {
        int bx = x + col;
        if (bx < 0 || bx >= width) continue;
        // Only the glyph alpha is copied; the colour stays the white set above.
        box.texels[(size_t(by) * width + bx) * 4 + 3] = pic.texels[(size_t(row) * pic.width + col) * 4 + 3];
      }
    }
    y += cell;
  }
  return box;
}

TextPhases DS_StaticTextConstructor::Phases() const {
  return {float(startDelay.value), float(fadeInTime.value), float(holdTime.value), float(fadeOutTime.value)};
}

void DS_StaticTextConstructor::LoadEffect() {
  DS_StatBaseFXCtrl::LoadEffect();
  gfx::Device& device = SceneDevice();
  ResourceStore* store = SceneStore();
  const int w = int(boxWidth.value), h = int(boxHeight.value);
  // Both are dropped first, so a failed or oversized creation leaves them empty and PrepareFrame
  // returns early.
  textTarget.reset();
  textPicture.reset();
  if (w > 0 && h > 0 && w <= gfx::kMaxPictureSide && h <= gfx::kMaxPictureSide) {
    gfx::TextureDesc desc;
    desc.width = w;
    desc.height = h;
    desc.usage = gfx::Usage::RenderTarget;
    textTarget = device.CreateTexture(desc);
  }
  if (store) {
    // The font's store entry is made on the first load and reused by later ones.
    if (fontEntry_ == Guid{}) fontEntry_ = NewGuid();
    textFont = store->Font(fontEntry_, font);
  }
  drawFlags = TextDrawFlags(horizontalAlign.value, verticalAlign.value);
  if (textTarget && textFont) {
    gfx::Picture pic = LayoutText(*textFont, text.value, w, h, drawFlags);
    if (!pic.texels.empty()) {
      textPicture = device.CreateTexture({w, h, 1, gfx::Format::A8R8G8B8, gfx::Usage::Static});
      if (textPicture) textPicture->Update(0, {0, 0, w, h}, pic.texels.data(), w * 4);
    }
  }
}

void DS_StaticTextConstructor::UpdateParticle(SpriteParticle& p) {
  p.center = fxPosition.value;
  p.halfWidth = float(boxWidth.value) * 0.5f;
  p.halfHeight = float(boxHeight.value) * 0.5f;
  // rawStep times 1000 gives the milliseconds the phases use. When the cycle ends, the time
  // restarts at 0 and the opacity keeps its last value for this frame.
  textTime += rawStep * 1000.0f;
  if (!TextOpacityAt(Phases(), textTime, &textOpacity)) textTime = 0;
  Colour(p);
}

void DS_StaticTextConstructor::PrepareFrame(DS_2D_Light* layer) {
  if (!textTarget || !effect || !layer) return;
  gfx::Device& device = SceneDevice();
  if (textTarget->IsLost()) {
    LoadEffect();  // the target went with the device: make it and the text again
    if (!textTarget) return;
  }
  gfx::Effect& fx = *effect;
  fx.SetTechnique("Common");
  // Texture1 is unbound while the target is the render target, so the target is not also bound as
  // a texture while it is drawn into; it is bound again at the end.
  fx.SetTexture("Texture1", nullptr);
  layer->PushRenderTarget(textTarget.get());
  // Transparent white, like the texels LayoutText leaves around the glyphs.
  device.Clear(gfx::kClearTarget, 0x00FFFFFFu, 1.0f);
  if (textPicture) {
    // The laid-out text, its alpha scaled by this frame's opacity.
    const uint32_t color = uint32_t(TextAlpha(textOpacity)) << 24 | 0xFFFFFFu;
    // The corners sit half a pixel up and left so that each texel lands on one pixel.
    const float w = float(textTarget->Width()) - 0.5f, h = float(textTarget->Height()) - 0.5f;
    struct V {
      float x, y, z, rhw;
      uint32_t color;
      float u, v;
    };
    const V quad[4] = {{-0.5f, -0.5f, 0, 1, color, 0, 0}, {w, -0.5f, 0, 1, color, 1, 0},
                       {-0.5f, h, 0, 1, color, 0, 1},     {w, h, 0, 1, color, 1, 1}};
    gfx::RenderStates states = device.States();
    gfx::StageState stage = device.Stage(0);
    gfx::SamplerState sampler = device.Sampler(0);
    // With blending off, the drawn texels replace the cleared target; their alpha is the texture
    // alpha times the vertex colour's alpha.
    device.States().alphaBlend = false;
    gfx::StageState& s0 = device.Stage(0);
    s0.colorOp = gfx::TextureOp::SelectArg1;
    s0.colorArg1 = gfx::TextureArg::Texture;
    s0.alphaOp = gfx::TextureOp::Modulate;
    s0.alphaArg1 = gfx::TextureArg::Texture;
    s0.alphaArg2 = gfx::TextureArg::Diffuse;
    device.Sampler(0).minFilter = device.Sampler(0).magFilter = gfx::Filter::Point;
    device.SetTexture(0, textPicture.get());
    device.SetFvf(gfx::kFvfXyzRhw | gfx::kFvfDiffuse | gfx::kFvfTex1);
    device.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, quad, sizeof(V));
    device.SetTexture(0, nullptr);
    // The saved states, stage and sampler are put back so the rest of the frame draws as before.
    device.States() = states;
    device.Stage(0) = stage;
    device.Sampler(0) = sampler;
  }
  layer->PopRenderTarget();
  fx.SetTechnique("Common");
  fx.SetTexture("Texture1", textTarget.get());
}

}  // namespace mirevale
