// A document that holds every registered class at least once, every field
// filled with pseudo-random values.
#pragma once

#include "document/class_table.h"
#include "document/document.h"
#include "archive/registry.h"
#include "random_fill.h"

namespace mirevale::test {

// Each Layer-family class gets its own slide. All Constructor-family objects then go to the last
// slide, alternating between its two constructor lists. A music file and the store are filled as
// well. At least one layer class must be registered, or back() has no slide.
inline Document EveryClassDocument(uint32_t seed) {
  RandomFill fill(seed);
  Document doc;
  auto slideFor = [&](std::shared_ptr<DS_2D_Light> layer) {
    auto slide = std::make_shared<DS_SlideContainer>();
    slide->layer = std::move(layer);
    slide->Visit(fill, slide->NewestVersion());  // fills the times and the layer's fields
    // Whatever the fill put in the constructor lists is removed, so constructors come only from
    // the loop below.
    slide->constructors.clear();
    slide->otherConstructors.clear();
    doc.root->slides.push_back(slide);
    return slide;
  };
  for (const RegistryEntry& e : SceneClasses().Entries()) {
    if (e.family == Family::Layer)
      slideFor(std::static_pointer_cast<DS_2D_Light>(std::shared_ptr<DS_IOF_Item>(e.create())));
  }
  auto last = doc.root->slides.back();
  bool other = false;
  for (const RegistryEntry& e : SceneClasses().Entries()) {
    if (e.family != Family::Constructor) continue;
    std::shared_ptr<DS_ABObj_Constructor> c(static_cast<DS_ABObj_Constructor*>(e.create().release()));
    c->Visit(fill, c->NewestVersion());
    (other ? last->otherConstructors : last->constructors).push_back(c);
    // Alternating gives both lists at least one entry whenever two or more constructor classes
    // exist.
    other = !other;
  }
  auto music = std::make_shared<DS_AudioFile>();
  music->Visit(fill, music->NewestVersion());
  doc.root->musicFiles.push_back(music);
  doc.store.Visit(fill, doc.store.NewestVersion());
  return doc;
}

}  // namespace mirevale::test
