/*
 * Reads or writes the constructor's name, the only field its section holds.
 */
#include "scene/constructor.h"

namespace mirevale {

void DS_ABObj_Constructor::Visit(Archive& ar, uint32_t) { ar.Str("name", name); }

}  // namespace mirevale
