# Writes OUT: the built-in pack as C++, one array per entry of TABLE (pack.txt),
# the files read from DIR.
include(${CMAKE_CURRENT_LIST_DIR}/embed_bytes.cmake)
read_pack_table(${TABLE} ids types files)
set(body "")
set(table "")
list(LENGTH ids count)
if(count EQUAL 0)
  message(FATAL_ERROR "${TABLE} lists no resources")
endif()
math(EXPR last "${count} - 1")
foreach(n RANGE ${last})
  list(GET ids ${n} id)
  list(GET types ${n} type)
  list(GET files ${n} file)
  embed_bytes(${DIR}/${file} array kEntry${n})
  string(APPEND body "${array}")
  if(type STREQUAL "DDS")
    set(type Dds)
  else()
    set(type RcData)
  endif()
  string(APPEND table "    {PackType::${type}, ${id}, {kEntry${n}, sizeof kEntry${n}}},\n")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from resources/pack/pack.txt by embed_pack.cmake.
#include \"pack/builtin_pack.h\"

namespace mirevale::resources {
namespace {
${body}
struct Entry {
  PackType type;
  uint32_t id;
  std::span<const uint8_t> bytes;
};
const Entry kEntries[] = {
${table}};
}  // namespace

std::span<const uint8_t> BuiltinResource(PackType type, uint32_t id) {
  for (const Entry& e : kEntries)
    if (e.type == type && e.id == id) return e.bytes;
  return {};
}

}  // namespace mirevale::resources
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
