// Registers this folder's stored classes (DS_2D_Light itself is registered by scene/).
#include "layers/register.h"

#include "layers/flame.h"
#include "layers/glass_ball.h"
#include "layers/lake.h"
#include "layers/matrix_code.h"
#include "layers/underwater.h"
#include "layers/water_ring.h"

namespace mirevale {

// Appends one Layer-family entry for each of the six layer classes below, after whatever out
// already holds, in this order.
void AddLayerVariantClasses(std::vector<RegistryEntry>& out) {
  out.push_back(Entry<DS_FlameLight>(Family::Layer));
  out.push_back(Entry<DS_GlassBallLight>(Family::Layer));
  out.push_back(Entry<DS_MatrixCodeLight>(Family::Layer));
  out.push_back(Entry<FakeUndervater>(Family::Layer));
  out.push_back(Entry<FakeLake2D>(Family::Layer));
  out.push_back(Entry<DS_WaterRingLight>(Family::Layer));
}

}  // namespace mirevale
