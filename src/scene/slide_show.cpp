#include "scene/slide_show.h"

namespace mirevale {

void DS_SlideShow_Light::Visit(Archive& ar, uint32_t) {
  VisitList(ar, "slides", slides, kMinHeaderBytes,
            [&](DS_SharedHandle<DS_SlideContainer>& s) { VisitObject(ar, nullptr, Family::Slide, s); });
  VisitList(ar, "musicFiles", musicFiles, kMinHeaderBytes, [&](DS_SharedHandle<DS_AudioFile>& f) {
    if (!f) f = std::make_shared<DS_AudioFile>();
    VisitSection(ar, *f);
  });
}

}  // namespace mirevale
