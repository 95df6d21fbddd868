/*
 * Keeps a class table as one vector sorted by family and then name, so Create finds a factory by
 * binary search. The same Before ordering drives both the sort and the search, and the two must
 * stay identical or lookups miss. Readers get their table through ClassesOfReader, which refuses a
 * null one.
 */
#include "archive/registry.h"

#include <algorithm>
#include <stdexcept>

namespace mirevale {

namespace {

bool Before(const RegistryEntry& a, Family family, std::u16string_view name) {
  if (a.family != family) return a.family < family;
  return std::u16string_view(a.name) < name;
}

}  // namespace

ClassTable::ClassTable(std::vector<RegistryEntry> entries) : entries_(std::move(entries)) {
  // Sorted by family, then by plain code-unit comparison of the names.
  std::sort(entries_.begin(), entries_.end(),
            [](const RegistryEntry& a, const RegistryEntry& b) { return Before(a, b.family, b.name); });
}

// lower_bound lands on the first entry not ordered before (family, name). Only an exact match of
// both counts, so a name of another family or a mere prefix gives null. With two equal entries,
// std::sort is not stable, so which one is found is unspecified.
std::unique_ptr<DS_IOF_Item> ClassTable::Create(Family family, std::u16string_view name) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), std::pair(family, name),
                             [](const RegistryEntry& e, const std::pair<Family, std::u16string_view>& k) {
                               return Before(e, k.first, k.second);
                             });
  if (it == entries_.end() || it->family != family || name != it->name) return nullptr;
  return it->create();
}

const char* FamilyName(Family family) {
  switch (family) {
    case Family::Layer: return "layer";
    case Family::Slide: return "slide";
    case Family::Constructor: return "constructor";
  }
  return "?";
}

const ClassTable& ClassesOfReader(const ClassTable* given) {
  if (!given) throw std::logic_error("this reader was given no class table: stored objects cannot be created");
  return *given;
}

}  // namespace mirevale
