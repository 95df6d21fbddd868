#include "archive/registry.h"

#include <algorithm>
#include <vector>

#include "scene/slide.h"

namespace mirevale {

namespace {

std::vector<RegistryEntry> BuildTable() {
  std::vector<RegistryEntry> t;
  t.push_back(Entry<DS_SlideContainer>(Family::Slide));
  AddLayerClasses(t);
  AddEffectClasses(t);
  AddParticleClasses(t);
  AddGeneratorClasses(t);
  AddObject3DClasses(t);
  AddSoundClasses(t);
  // Sorted by family, then by plain code-unit comparison of the names.
  std::sort(t.begin(), t.end(), [](const RegistryEntry& a, const RegistryEntry& b) {
    if (a.family != b.family) return a.family < b.family;
    return std::u16string_view(a.name) < std::u16string_view(b.name);
  });
  return t;
}

const std::vector<RegistryEntry>& Table() {
  static const std::vector<RegistryEntry> table = BuildTable();
  return table;
}

}  // namespace

std::unique_ptr<DS_IOF_Item> CreateRegistered(Family family, std::u16string_view name) {
  const auto& t = Table();
  auto it = std::lower_bound(t.begin(), t.end(), std::pair(family, name),
                             [](const RegistryEntry& e, const std::pair<Family, std::u16string_view>& k) {
                               if (e.family != k.first) return e.family < k.first;
                               return std::u16string_view(e.name) < k.second;
                             });
  if (it == t.end() || it->family != family || name != it->name) return nullptr;
  return it->create();
}

std::span<const RegistryEntry> RegisteredClasses() { return Table(); }

const char* FamilyName(Family family) {
  switch (family) {
    case Family::Layer: return "layer";
    case Family::Slide: return "slide";
    case Family::Constructor: return "constructor";
  }
  return "?";
}

}  // namespace mirevale
