# Writes OUT: a C++ table of every effect program in DIR (*.fx), keyed by file stem.
file(GLOB files ${DIR}/*.fx)
list(SORT files)
set(body "")
set(table "")
set(i 0)
foreach(f ${files})
  get_filename_component(stem ${f} NAME_WE)
  file(READ ${f} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(APPEND body "const uint8_t kEffect${i}[] = {${hex}};\n")
  string(APPEND table "    {\"${stem}\", {kEffect${i}, sizeof kEffect${i}}},\n")
  math(EXPR i "${i} + 1")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from resources/effects by embed_effects.cmake.
#include \"gfx/builtin_effects.h\"

namespace mirevale::gfx {
namespace {
${body}
struct Entry {
  std::string_view name;
  std::span<const uint8_t> bytes;
};
const Entry kEntries[] = {
${table}    {\"\", {}},
};
}  // namespace

std::span<const uint8_t> BuiltinEffectSource(std::string_view name) {
  for (const Entry& e : kEntries)
    if (!e.name.empty() && e.name == name) return e.bytes;
  return {};
}

std::vector<std::string_view> BuiltinEffectNames() {
  std::vector<std::string_view> names;
  for (const Entry& e : kEntries)
    if (!e.name.empty()) names.push_back(e.name);
  return names;
}

}  // namespace mirevale::gfx
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
