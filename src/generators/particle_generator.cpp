/*
 * Stores and sets up the generator base classes. Each Visit handles its own fields and then hands
 * on to its base's section. The textured generator turns its picture and effect links into
 * run-time resources for the clone that an object holds.
 */
#include "generators/particle_generator.h"

#include "generators/particles_obj.h"
#include "gfx/device.h"
#include "scene/target_pass.h"
#include "params/param_io.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale {

namespace {

// The colour and transparency are grouped under the given name. Transparency goes through the
// notifying setter, as scaled fields do.
void VisitColor(Archive& ar, const char* name, DS_GeneratorColor& c) {
  ar.BeginGroup(name);
  Store(ar, "color", c.color);
  StoreNotify(ar, "transparency", c.transparency);
  ar.EndGroup();
}

// A link is a string (at least its 4-byte prefix) and a 64-bit stamp.
constexpr size_t kMinLinkBytes = kMinStringBytes + 8;

}  // namespace

void DS_ParticleGenerator::Visit(Archive& ar, uint32_t) { VisitBase<DS_ABObj_Constructor>(ar, this); }

void DS_TexParticleGenerator::Visit(Archive& ar, uint32_t) {
  VisitList(ar, "pictures", pictures, kMinLinkBytes, [&](DS_ImageFileLink& link) { link.Visit(ar, nullptr); });
  effectFile.Visit(ar, "effectFile");
  VisitColor(ar, "colorA", colorA);
  VisitColor(ar, "colorB", colorB);
  Store(ar, "blendMode", blendMode);
  VisitBase<DS_ParticleGenerator>(ar, this);
}

std::shared_ptr<DS_ABObj> DS_TexParticleGenerator::CreateObject() const {
  // The clone is handed to a new DS_ParticlesObj, whose constructor runs SetUp on it.
  std::unique_ptr<DS_ABObj_Constructor> copy = Clone();
  return std::make_shared<DS_ParticlesObj>(
      std::unique_ptr<DS_TexParticleGenerator>(static_cast<DS_TexParticleGenerator*>(copy.release())));
}

void DS_TexParticleGenerator::SetUp(DS_ParticlesObj&) {
  // Each picture gets one slot, null until resolved. Without a resource store every slot stays
  // null and the effect is not looked up.
  textures.assign(pictures.size(), nullptr);
  ResourceStore* store = SceneStore();
  if (!store) return;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const TextureArray& a = store->Textures(pictures[i]);
    if (a.textures.empty()) continue;
    textures[i] = a.textures[0];
    // Only picture 0 sets the aspect, and only when its width is positive; otherwise the aspect
    // keeps its previous value.
    if (i == 0 && a.width > 0) pictureAspect = float(a.height) / float(a.width);
  }
  effect = store->Effect(effectFile, DefaultProgram());
}

gfx::Texture* DS_TexParticleGenerator::Target(int width, int height) {
  // A zero or negative size gives no target instead of asking the device for one.
  if (width <= 0 || height <= 0) return nullptr;
  return KeepTarget(SceneDevice(), renderTarget, width, height);
}

void DS_StringGenerator::Visit(Archive& ar, uint32_t) {
  Store(ar, "pointA", pointA);
  Store(ar, "pointB", pointB);
  VisitBase<DS_TexParticleGenerator>(ar, this);
}

}  // namespace mirevale
