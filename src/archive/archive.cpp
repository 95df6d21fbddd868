/*
 * Visits a resource data record as one group: its id, its module name, then its named buffer.
 */
#include "archive/archive.h"

namespace mirevale {

void VisitResData(Archive& ar, const char* name, DS_ResData& r) {
  ar.BeginGroup(name);
  ar.U32("id", r.id);
  ar.Str("module", r.module);
  ar.Buffer("data", r.data);
  ar.EndGroup();
}

}  // namespace mirevale
