#include "archive/registry.h"

#include <algorithm>
#include <stdexcept>

namespace mirevale {

namespace {

bool Before(const RegistryEntry& a, Family family, std::u16string_view name) {
  if (a.family != family) return a.family < family;
  return std::u16string_view(a.name) < name;
}

const ClassTable* g_installed = nullptr;  // set once at start, then only read

}  // namespace

ClassTable::ClassTable(std::vector<RegistryEntry> entries) : entries_(std::move(entries)) {
  // Sorted by family, then by plain code-unit comparison of the names.
  std::sort(entries_.begin(), entries_.end(),
            [](const RegistryEntry& a, const RegistryEntry& b) { return Before(a, b.family, b.name); });
}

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

void InstallClassTable(const ClassTable* table) { g_installed = table; }

const ClassTable& InstalledClassTable() {
  if (!g_installed) throw std::logic_error("no class table installed: stored objects cannot be created");
  return *g_installed;
}

std::unique_ptr<DS_IOF_Item> CreateRegistered(Family family, std::u16string_view name) {
  return InstalledClassTable().Create(family, name);
}

std::span<const RegistryEntry> RegisteredClasses() { return InstalledClassTable().Entries(); }

}  // namespace mirevale
