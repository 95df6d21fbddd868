// Any bytes as a Windows executable: resources found, or a PeError.
#include <cstddef>
#include <cstdint>

#include "archive/pe_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    mirevale::PeFile pe({data, size});
    pe.FindResource(std::u16string(u"DDS"), uint16_t(107));
    pe.FindResource(mirevale::kRtRcData, uint16_t(1));
  } catch (const mirevale::PeError&) {
  }
  return 0;
}
