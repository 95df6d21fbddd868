// The class registries: class name to factory, one map per family.
// Names are exact and case-sensitive; a name of another family is unknown there.
#pragma once

#include <memory>
#include <span>

#include "archive/archive.h"
#include "archive/item.h"

namespace mirevale {

struct RegistryEntry {
  const char16_t* name;
  Family family;
  std::unique_ptr<DS_IOF_Item> (*create)();
};

template <class T>
RegistryEntry Entry(Family family) {
  return {T::kClassName, family, [] { return std::unique_ptr<DS_IOF_Item>(new T()); }};
}

// A new object with defaults, or null when `name` is not registered in `family`.
std::unique_ptr<DS_IOF_Item> CreateRegistered(Family family, std::u16string_view name);
// Every registered class, in family order then name order.
std::span<const RegistryEntry> RegisteredClasses();
const char* FamilyName(Family family);

// Each folder contributes its classes (see registry.cpp).
void AddLayerClasses(std::vector<RegistryEntry>& out);        // scene/
void AddLayerVariantClasses(std::vector<RegistryEntry>& out); // layers/
void AddEffectClasses(std::vector<RegistryEntry>& out);       // effects/
void AddParticleClasses(std::vector<RegistryEntry>& out);     // particles/
void AddGeneratorClasses(std::vector<RegistryEntry>& out);    // generators/
void AddObject3DClasses(std::vector<RegistryEntry>& out);     // objects3d/
void AddSoundClasses(std::vector<RegistryEntry>& out);        // sound/

}  // namespace mirevale
