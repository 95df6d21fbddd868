// DS_2D_Light: the drawing services of sprite arrays and textured meshes.

#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/math.h"
#include "scene/layer.h"
#include "scene/scene_context.h"
#include "scene/view_state.h"

namespace mirevale {

namespace {

// Colour and alpha are both texture times diffuse, so the vertex colours tint and fade each
// sprite.
void Modulate(gfx::StageState& s) {
  s.colorOp = gfx::TextureOp::Modulate;
  s.colorArg1 = gfx::TextureArg::Texture;
  s.colorArg2 = gfx::TextureArg::Diffuse;
  s.alphaOp = gfx::TextureOp::Modulate;
  s.alphaArg1 = gfx::TextureArg::Texture;
  s.alphaArg2 = gfx::TextureArg::Diffuse;
}

// One indexed draw of `triangles` per pass of the effect.
void DrawPasses(gfx::Device& d, const DS_IndexedMesh<DX_V::PCT>& mesh, gfx::Effect& effect, uint32_t triangles) {
  // The same pass loop as in the effect draws: a refused pass is skipped, and End always follows.
  int passes = effect.Begin();
  for (int i = 0; i < passes; ++i) {
    if (!effect.BeginPass(i)) continue;
    mesh.DrawIndexed(d, triangles);
    effect.EndPass();
  }
  effect.End();
}

}  // namespace

void DS_2D_Light::DrawSprites(const DS_IndexedMesh<DX_V::PCT>& sprites, gfx::Texture* texture,
                              gfx::Texture* overlay, int blendMode) {
  gfx::Device& d = SceneDevice();
  SetTransforms(sprites.world);
  gfx::RenderStates& rs = d.States();
  gfx::StageState& s0 = d.Stage(0);
  // Stage 0 is saved and restored. The render states are not saved; they are reset afterwards to
  // blending off and InvSrcAlpha.
  const gfx::StageState saved = s0;
  rs.cull = gfx::Cull::None;
  rs.alphaBlend = true;
  Modulate(s0);
  // Any mode but 0 adds; the overlay is laid over an alpha-blended first pass.
  rs.destBlend = blendMode != 0 && !overlay ? gfx::Blend::One : gfx::Blend::InvSrcAlpha;
  d.SetTexture(0, texture);
  sprites.DrawIndexed(d);
  if (overlay) {
    // The overlay pass takes the overlay's colour alone but keeps texture-times-diffuse alpha. It
    // adds for blendMode 1 and otherwise alpha-blends over the first pass.
    s0.colorOp = gfx::TextureOp::SelectArg1;
    d.SetTexture(0, overlay);
    if (blendMode == 1) rs.destBlend = gfx::Blend::One;
    sprites.DrawIndexed(d);
  }
  rs.alphaBlend = false;
  // This returns destBlend to the value OnResetDevice sets, whatever it was before the call.
  rs.destBlend = gfx::Blend::InvSrcAlpha;
  s0 = saved;
}

void DS_2D_Light::DrawTexturedMesh(const DS_IndexedMesh<DX_V::PCT>& mesh, gfx::Effect* effect, uint32_t primitives) {
  gfx::Device& d = SceneDevice();
  SetTransforms(mesh.world);
  if (effect) {
    // With an effect, the blend and stage states are left to the effect, and only the first
    // `primitives` triangles of the index buffer are drawn.
    DrawPasses(d, mesh, *effect, primitives);
    return;
  }
  gfx::RenderStates& rs = d.States();
  gfx::StageState& s0 = d.Stage(0);
  const gfx::StageState saved = s0;
  rs.alphaBlend = true;
  rs.srcBlend = gfx::Blend::SrcAlpha;
  rs.destBlend = gfx::Blend::InvSrcAlpha;
  // Texture colour and alpha alone, so vertex colours have no effect on this path.
  s0.colorOp = s0.alphaOp = gfx::TextureOp::SelectArg1;
  s0.colorArg1 = s0.alphaArg1 = gfx::TextureArg::Texture;
  mesh.DrawIndexed(d, primitives);
  rs.alphaBlend = false;
  s0 = saved;
}

void DS_2D_Light::DrawMeshWithEffect(const DS_IndexedMesh<DX_V::PCT>& mesh, gfx::Effect* effect) {
  // With no effect, nothing is drawn; unlike DrawTexturedMesh, there is no fixed-function
  // fallback.
  if (!effect) return;
  gfx::Device& d = SceneDevice();
  SetTransforms(mesh.world);
  DrawPasses(d, mesh, *effect, mesh.triangleCount);
}

}  // namespace mirevale
