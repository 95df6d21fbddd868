// The class tables: class name to factory, one map per family.
// Names are exact and case-sensitive; a name of another family is unknown there.
// Readers create stored objects through a table given to them; the table itself is
// assembled above every family (document/), so this layer never links upward.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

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

class ClassTable {
 public:
  explicit ClassTable(std::vector<RegistryEntry> entries);

  // A new object with defaults, or null when `name` is not registered in `family`.
  std::unique_ptr<DS_IOF_Item> Create(Family family, std::u16string_view name) const;
  // Every class, in family order then name order.
  std::span<const RegistryEntry> Entries() const { return entries_; }

 private:
  std::vector<RegistryEntry> entries_;
};

const char* FamilyName(Family family);

// The table a reader uses when it is given none. The program's top layer installs
// it once (the table outlives every reader); reading an object before that throws
// std::logic_error.
void InstallClassTable(const ClassTable* table);
const ClassTable& InstalledClassTable();
// Shorthands over the installed table.
std::unique_ptr<DS_IOF_Item> CreateRegistered(Family family, std::u16string_view name);
std::span<const RegistryEntry> RegisteredClasses();

// Each folder contributes its classes; document/ puts them into one table.
void AddSlideClasses(std::vector<RegistryEntry>& out);        // scene/
void AddLayerClasses(std::vector<RegistryEntry>& out);        // scene/
void AddLayerVariantClasses(std::vector<RegistryEntry>& out); // layers/
void AddEffectClasses(std::vector<RegistryEntry>& out);       // effects/
void AddParticleClasses(std::vector<RegistryEntry>& out);     // particles/
void AddGeneratorClasses(std::vector<RegistryEntry>& out);    // generators/
void AddObject3DClasses(std::vector<RegistryEntry>& out);     // objects3d/
void AddSoundClasses(std::vector<RegistryEntry>& out);        // sound/

}  // namespace mirevale
