#include "effects/brush_obj.h"

namespace mirevale {

// The base owns the clone; the typed pointer is how every call reaches it.
DS_BrushObj::DS_BrushObj(std::unique_ptr<DS_FX_Constructor> clone)
    : DS_ABObj(std::move(clone)), fx_(static_cast<DS_FX_Constructor*>(&constructor())) {}

void DS_BrushObj::Render(DS_2D_Light& layer) { fx_->RenderEffect(layer); }

void DS_BrushObj::FrameMove(float t) { fx_->FrameMove(t); }

int DS_BrushObj::BackgroundPasses() const { return fx_->backgroundCopy.value != 0 ? 1 : 0; }

}  // namespace mirevale
