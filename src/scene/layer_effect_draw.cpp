// DS_2D_Light: drawing through an effect, one draw per pass.
#include "gfx/device.h"
#include "gfx/effect.h"
#include "scene/layer.h"
#include "scene/scene_context.h"

namespace mirevale {

namespace {

// Begin, one draw per pass, end. Passes the effect refuses are skipped.
template <class Draw>
void EachPass(gfx::Effect& effect, Draw draw) {
  // Begin returns the pass count. A pass whose BeginPass fails gets no draw and no EndPass, but
  // End is still called once after the loop.
  int passes = effect.Begin();
  for (int p = 0; p < passes; ++p) {
    if (!effect.BeginPass(p)) continue;
    draw();
    effect.EndPass();
  }
  effect.End();
}

}  // namespace

void DS_2D_Light::DrawQuadWithEffect(const DS_ScreenQuad& quad, gfx::Effect* effect) {
  // With no effect, nothing is drawn and the transforms are left unchanged.
  if (!effect) return;
  gfx::Device& d = SceneDevice();
  SetTransforms(quad.world);
  d.SetFvf(gfx::kFvfXyz | gfx::kFvfTex1);
  EachPass(*effect, [&] {
    // Two triangles from the quad's four vertices as a strip, taken straight from memory with no
    // vertex buffer.
    d.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, quad.vertices.data(), sizeof(PictureVertex));
  });
}

void DS_2D_Light::DrawIndexedWithEffect(const IndexedMeshRef& mesh, gfx::Effect* effect, const Matrix& object) {
  // With missing buffers or no triangles, nothing is drawn and no device state is touched.
  if (!effect || !mesh.vertices || !mesh.indices || mesh.triangleCount <= 0) return;
  gfx::Device& d = SceneDevice();
  SetTransforms(object);
  d.SetFvf(mesh.fvf);
  d.SetStreamSource(mesh.vertices, 0, mesh.stride);
  d.SetIndices(mesh.indices);
  EachPass(*effect, [&] { d.DrawIndexedPrimitive(gfx::Primitive::TriangleList, 0, 0, mesh.triangleCount); });
}

}  // namespace mirevale
