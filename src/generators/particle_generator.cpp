#include "generators/particle_generator.h"

#include "params/param_io.h"

namespace mirevale {

namespace {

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

void DS_StringGenerator::Visit(Archive& ar, uint32_t) {
  Store(ar, "pointA", pointA);
  Store(ar, "pointB", pointB);
  VisitBase<DS_TexParticleGenerator>(ar, this);
}

}  // namespace mirevale
