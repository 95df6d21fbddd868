// The class tables: class name to factory, one map per family.
// Names are exact and case-sensitive; a name of another family is unknown there.
// Readers create stored objects through a table given to them; the table itself is
// assembled above every family (document/), so this layer never links upward, and
// no table is kept here for a reader to fall back on.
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

// The table a reader was given, as it is about to create a stored object. A
// reader given none reads plain values only: an object throws std::logic_error.
const ClassTable& ClassesOfReader(const ClassTable* given);

}  // namespace mirevale
