// DS_2D_Light: the base layer. Owns the slide's background picture and camera,
// lays the picture out in the window (stretch, fit, fill), and is the host
// through which everything on its slide draws. The layer variants derive from it.
#pragma once

#include <memory>
#include <vector>

#include "params/file_link.h"
#include "archive/item.h"
#include "scene/camera.h"
#include "scene/mesh_blocks.h"
#include "scene/screen_quad.h"
#include "scene/shared_handle.h"

namespace mirevale {

class DS_ABObj;

namespace gfx {
class Effect;
class IndexBuffer;
struct Mesh;
class Texture;
class VertexBuffer;
}  // namespace gfx

// An indexed triangle list in device buffers, as the effect draws take it.
struct IndexedMeshRef {
  gfx::VertexBuffer* vertices = nullptr;
  gfx::IndexBuffer* indices = nullptr;
  uint32_t fvf = 0;
  int stride = 0;
  int vertexCount = 0;
  int triangleCount = 0;
};

// The two off-screen targets effects read the picture drawn so far from.
struct DS_TargetPool {
  std::shared_ptr<gfx::Texture> targets[2];
  gfx::Texture* current = nullptr;
  gfx::Texture* savedTarget = nullptr;
  int width = 0, height = 0;
  int index = 0;
};

class DS_2D_Light : public DS_IOF_Item {
 public:
  MIREVALE_STORED_CLASS(DS_2D_Light, 3)

  DS_2D_Light() = default;
  DS_2D_Light(const DS_2D_Light& o) : DS_IOF_Item(o), picture(o.picture), camera(o.camera) {}

  // v <= 1: nothing; then the picture link; v >= 3: a camera section, whose
  // values are copied into this layer's camera.
  void Visit(Archive& ar, uint32_t version) override;

  // [SECTION] Scene start and layout
  virtual void CreateResources();
  virtual void Resize(int width, int height);
  virtual void SetPicturePosition(int mode);
  // Arms the camera when the slide becomes current.
  void ArmCamera();

  // [SECTION] Per frame
  virtual void FrameMove(float t);
  // The picture, owed until DrawObjects or a reader of the target needs it: an
  // object drawn first that reads the background can read the picture itself,
  // and one that redraws the whole picture makes drawing it a wasted pass.
  virtual void DrawBackground(int pass);
  // The picture into the current target, now.
  void DrawPicture();
  void DrawObjects(const std::vector<DS_SharedHandle<DS_ABObj>>& objects, int passes);
  virtual void DrawMargins();
  virtual void DrawFadeQuad(const FadeQuad* quad);
  virtual bool NeedsOwnPass() const { return false; }
  // Whether drawing moves the layer on (not FrameMove alone): a seek must then
  // draw every step on the way instead of only moving the scene.
  virtual bool MovesWhenDrawn() const { return false; }

  // [SECTION] Off-screen targets
  virtual void BeginOffscreen();
  // Switches to the other target and returns the one holding what was drawn so far.
  gfx::Texture* NextTarget();
  virtual void EndOffscreen(bool clear);
  // For a pass that reads what was drawn so far and draws into the back buffer:
  // ends the off-screen drawing (as EndOffscreen(clear)) and returns the texture
  // to read, the picture itself while nothing was drawn over it (a full-screen
  // pass saved).
  gfx::Texture* EndOffscreenForReading(bool clear = false);

  // [SECTION] Services for objects
  gfx::Texture* BackgroundTexture() const { return background_; }
  const DS_ScreenQuad& BackgroundMesh() const { return pictureQuad_; }
  uint32_t PictureWidth() const { return pictureWidth_; }
  uint32_t PictureHeight() const { return pictureHeight_; }
  bool IsCameraActive() const { return camera.active.value == 1; }
  // Sets world, view and projection for an object with matrix `object`.
  void SetTransforms(const Matrix& object);
  // The quad drawn once per pass of the effect (layer_effect_draw.cpp).
  void DrawQuadWithEffect(const DS_ScreenQuad& quad, gfx::Effect* effect);
  // An indexed mesh drawn once per pass of the effect, placed by `object`.
  void DrawIndexedWithEffect(const IndexedMeshRef& mesh, gfx::Effect* effect, const Matrix& object = {});

  // [SECTION] Sprite and mesh services (layer_services.cpp)
  // One indexed draw of the sprite quads with texture x diffuse: additive for
  // any `blendMode` but 0 when there is no overlay. The overlay is a second
  // pass over the same quads, additive for `blendMode` 1.
  virtual void DrawSprites(const DS_IndexedMesh<DX_V::PCT>& sprites, gfx::Texture* texture,
                           gfx::Texture* overlay, int blendMode);
  // With an effect: one indexed draw of `primitives` triangles per pass, placed
  // by the mesh's world. Without: alpha-blended, the bound texture's colour and alpha.
  void DrawTexturedMesh(const DS_IndexedMesh<DX_V::PCT>& mesh, gfx::Effect* effect, uint32_t primitives);
  void DrawMeshWithEffect(const DS_IndexedMesh<DX_V::PCT>& mesh, gfx::Effect* effect);

  // [SECTION] Mesh services (layer_mesh_draw.cpp)
  // A mesh of 32-byte vertices drawn at each node with the node's world,
  // culling counter-clockwise where the node's flag is set, else clockwise;
  // `blended`: alpha-blended, with a second pass of the other culling.
  virtual void DrawTwoSided(const gfx::Mesh& mesh, gfx::Texture* texture, const std::vector<DS_Frame*>& nodes,
                            bool blended);
  // Alpha-blended, every node drawn twice: counter-clockwise culling, then clockwise.
  virtual void DrawBothSides(const gfx::Mesh& mesh, gfx::Texture* texture, const std::vector<DS_Frame*>& nodes);

  // [SECTION] Drawing into a texture (layer_targets.cpp)
  // Lays the layer out for a target of `width` x `height` in picture-position
  // `mode` until the matching EndTargetSize (the target itself is not switched).
  virtual void BeginTargetSize(int width, int height, int mode);
  virtual void EndTargetSize();
  // Draws into `target`, laid out as an off-screen target of its size, until
  // the matching PopRenderTarget; pushes nest.
  void PushRenderTarget(gfx::Texture* target);
  void PopRenderTarget();

  // [SECTION] Device events
  virtual void OnLostDevice();
  virtual void OnResetDevice();
  // The slide is left: its off-screen targets go to the scene for the next
  // slide's OnResetDevice to take, then as OnLostDevice.
  void HandOverTargets();

  DS_ImageFileLink picture{u"common_res.dll", 5};
  DSM_Camera camera;
  int32_t savedMode = 1;
  int32_t pushedSizeMode = 1;
  int32_t targetWidth = 0, targetHeight = 0;
  bool sizePushed = false;

 protected:
  void ComputeView(int mode);
  // What DrawBackground owes, drawn now: the picture; variants draw theirs over it.
  virtual void DrawOwedBackground() { DrawPicture(); }
  // Whether what DrawBackground owes is the picture alone, so that a reader may
  // read the picture in its place.
  virtual bool OwesOnlyPicture() const { return true; }
  // Draws what DrawBackground owes, if it is still owed.
  void SettlePicture();
  // Clears the target instead of drawing what is owed: what comes next covers it.
  void SkipPicture();
  // True (and no longer owed) when nothing was drawn yet: the caller reads the
  // picture itself and draws what DrawOwedBackground would have.
  bool TakeOwedPicture();

  DS_ScreenQuad pictureQuad_;
  uint32_t pictureWidth_ = 0, pictureHeight_ = 0;
  gfx::Texture* background_ = nullptr;
  std::shared_ptr<gfx::Texture> frameTextures_[5];
  DS_TargetPool pool_;
  bool offscreen_ = false;       // between BeginOffscreen and EndOffscreen
  bool picturePending_ = false;  // DrawBackground's picture is not drawn yet
  // Per pushed target: the target, view mode and colour mask to go back to.
  struct PushedTarget {
    gfx::Texture* target;
    int mode;
    uint8_t colorWrite;
  };
  std::vector<PushedTarget> pushedTargets_;
};

}  // namespace mirevale
