// The demo scene compiled into the program: a valid document whose slides show
// pictures that the document itself carries, with a moving camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "demo/demo_document.h"
#include "document/document.h"
#include "gfx/picture.h"

namespace mirevale {
namespace {

TEST(Demo, ReadsIntoSlidesWhosePicturesTheStoreCarries) {
  Document doc = ReadDocument(DemoDocument());
  EXPECT_EQ(doc.trailingBytes, 0u);
  ASSERT_GE(doc.root->slides.size(), 4u);
  std::set<DS_ResKey> seen;
  int moving = 0;
  for (const auto& slide : doc.root->slides) {
    ASSERT_TRUE(slide->layer);
    const DS_ResKey& key = slide->layer->picture.key;
    EXPECT_FALSE(key.IsModule()) << "a demo picture of its own";
    seen.insert(key);
    auto source = std::find_if(doc.store.pictureSources.begin(), doc.store.pictureSources.end(),
                               [&](const auto& s) { return s.key == key; });
    ASSERT_NE(source, doc.store.pictureSources.end());
    ASSERT_EQ(source->records.size(), 1u);
    std::string error;
    auto pic = gfx::DecodePicture(source->records[0].data.bytes, &error);
    ASSERT_TRUE(pic) << error;
    EXPECT_EQ(pic->width, 1920);
    EXPECT_EQ(pic->height, 1080);
    if (slide->layer->camera.motion.value != 0) ++moving;
  }
  // The four landscapes are each shown at least once, most slides with a moving camera.
  EXPECT_GE(seen.size(), 4u);
  EXPECT_GE(moving, 4);
}

}  // namespace
}  // namespace mirevale
