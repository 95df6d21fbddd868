/*
 * Copies textures through the device. ResampleTexture draws a source onto a temporary render
 * target of the wanted size and reads its pixels back. It saves the target, render states, sampler
 * 0 and stages 0 and 1 before drawing and restores them afterwards. UploadWithMipChain writes
 * texels into level 0 and builds each smaller level on the CPU by 2 x 2 averaging.
 */
#include "layers/texture_copy.h"

#include <algorithm>

#include "gfx/device.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale {

std::vector<uint32_t> ResampleTexture(gfx::Device& d, gfx::Texture* source, int width, int height) {
  std::vector<uint32_t> out;
  if (!source || width <= 0 || height <= 0) return out;
  // A picture whose slide is not shown has no texels: it needs them for this copy.
  if (ResourceStore* store = SceneStore()) store->ReadingNow(source);
  gfx::TextureDesc desc;
  desc.width = width;
  desc.height = height;
  desc.usage = gfx::Usage::RenderTarget;
  std::shared_ptr<gfx::Texture> target = d.CreateTexture(desc);
  if (!target) return out;
  // Everything changed below is saved first, so the restore at the end undoes every setting made
  // here.
  gfx::Texture* saved = d.GetRenderTarget();
  const gfx::RenderStates states = d.States();
  const gfx::SamplerState sampler = d.Sampler(0);
  const gfx::StageState stage0 = d.Stage(0), stage1 = d.Stage(1);
  d.SetRenderTarget(target.get());
  d.States().alphaBlend = false;
  d.States().cull = gfx::Cull::None;
  d.States().depthTest = false;
  d.States().colorWrite = gfx::kWriteRed | gfx::kWriteGreen | gfx::kWriteBlue | gfx::kWriteAlpha;
  gfx::SamplerState& s = d.Sampler(0);
  s.minFilter = s.magFilter = gfx::Filter::Linear;
  s.mipFilter = gfx::Filter::None;
  s.addressU = s.addressV = gfx::Address::Clamp;
  gfx::StageState& st = d.Stage(0);
  // SelectArg1 on the texture copies texels as they are, ignoring any vertex colour.
  st.colorOp = st.alphaOp = gfx::TextureOp::SelectArg1;
  st.colorArg1 = st.alphaArg1 = gfx::TextureArg::Texture;
  st.texCoordIndex = 0;
  st.transformCount = 0;
  st.texCoordSource = gfx::TexCoordSource::PassThru;
  d.Stage(1).colorOp = d.Stage(1).alphaOp = gfx::TextureOp::Disable;
  struct V {
    float x, y, z, rhw, u, v;
  };
  // Pixel edges at -0.5 so texel centres land on pixel centres.
  const float l = -0.5f, t = -0.5f, r = float(width) - 0.5f, b = float(height) - 0.5f;
  // Strip order bottom-left, top-left, bottom-right, top-right.
  const V quad[4] = {{l, b, 0, 1, 0, 1}, {l, t, 0, 1, 0, 0}, {r, b, 0, 1, 1, 1}, {r, t, 0, 1, 1, 0}};
  d.SetTexture(0, source);
  d.SetFvf(gfx::kFvfXyzRhw | gfx::kFvfTex1);
  d.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, quad, sizeof(V));
  // Reads the temporary target, which is still set.
  d.ReadPixels(&out);
  d.SetRenderTarget(saved);
  d.States() = states;
  d.Sampler(0) = sampler;
  d.Stage(0) = stage0;
  d.Stage(1) = stage1;
  return out;
}

bool UploadWithMipChain(gfx::Texture& texture, std::vector<uint32_t> texels) {
  int w = texture.Width(), h = texture.Height();
  if (texels.size() != size_t(w) * size_t(h)) return false;
  std::vector<uint32_t> next;
  for (int level = 0; level < texture.Levels(); ++level) {
    if (!texture.Update(level, {0, 0, w, h}, texels.data(), w * 4)) return false;
    // Odd sizes round down and never reach 0: 5 gives 2, and 1 stays 1.
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    next.assign(size_t(nw) * size_t(nh), 0);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        // The (up to) 2 x 2 texels above, channel by channel, rounded.
        const int x1 = std::min(2 * x + 1, w - 1), y1 = std::min(2 * y + 1, h - 1);
        const uint32_t quad[4] = {texels[size_t(2 * y) * w + 2 * x], texels[size_t(2 * y) * w + x1],
                                  texels[size_t(y1) * w + 2 * x], texels[size_t(y1) * w + x1]};
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          // Starting at 2 rounds to nearest: 10, 11, 11, 11 give (43 + 2) / 4 = 11.
          uint32_t sum = 2;
          for (uint32_t t : quad) sum += t >> shift & 255;
          out |= (sum / 4) << shift;
        }
        next[size_t(y) * nw + x] = out;
      }
    // The new level becomes the source of the next one.
    texels.swap(next);
    w = nw, h = nh;
  }
  return true;
}

}  // namespace mirevale
