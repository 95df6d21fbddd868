// The base layer's stored versions and the slide's stored form.
#include <gtest/gtest.h>

#include "document/class_table.h"
#include "support/byte_builder.h"
#include "archive/binary_reader.h"
#include "scene/slide.h"

namespace mirevale {
namespace {

using test::Bytes;

// Reads a layer as the given stored version; the remaining-bytes check fails a test whose bytes
// hold more or less than that version reads.
DS_2D_Light ReadLayer(const Bytes& b, uint32_t version) {
  BinaryReader r(b.get(), &SceneClasses());
  DS_2D_Light layer;
  layer.Visit(r, version);
  EXPECT_EQ(r.remaining(), 0u);
  return layer;
}

// Version 1 reads no bytes, so every field keeps its default: picture common_res.dll 5 and zoom
// 120.
TEST(Layer, VersionOneStoresNothing) {
  DS_2D_Light layer = ReadLayer(Bytes(), 1);
  EXPECT_EQ(layer.picture.key, (DS_ResKey{u"common_res.dll", 5}));
  EXPECT_EQ(layer.camera.zoom.value, 120u);
}

TEST(Layer, VersionTwoStoresOnlyThePicture) {
  // A picture key is stored as a string path followed by a 64-bit number.
  DS_2D_Light layer = ReadLayer(Bytes().str(u"C:\\pics\\sea.jpg").i64(1234), 2);
  EXPECT_EQ(layer.picture.key, (DS_ResKey{u"C:\\pics\\sea.jpg", 1234}));
  EXPECT_EQ(layer.camera.motion.value, 0);
}

TEST(Layer, CameraVersionOneKeepsTheDefaultMarginPicture) {
  Bytes b;
  // The nested camera is stored with its own class header and version; its three numbers are
  // motion, zoom and speed, with a stored zoom of 150 read out as 1.5.
  b.str(u"sea.jpg").i64(1).header(u"DSM_Camera", 1).i32(1).i32(150).i32(100);
  DS_2D_Light layer = ReadLayer(b, 3);
  EXPECT_EQ(layer.camera.motion.value, 1);
  EXPECT_FLOAT_EQ(layer.camera.zoom.output, 1.5f);
  EXPECT_FLOAT_EQ(layer.camera.speed.output, 2.0f);
  // Camera version 1 stores no margin picture, so the default common_res.dll 6 stays.
  EXPECT_EQ(layer.camera.marginPicture.key, (DS_ResKey{u"common_res.dll", 6}));
}

TEST(Layer, CameraVersionTwoCarriesTheMarginPicture) {
  Bytes b;
  // Camera version 2 adds the margin picture's key after the three numbers.
  b.str(u"sea.jpg").i64(1).header(u"DSM_Camera", 2).i32(0).i32(120).i32(50).str(u"margin.png").i64(9);
  DS_2D_Light layer = ReadLayer(b, 3);
  EXPECT_EQ(layer.camera.marginPicture.key, (DS_ResKey{u"margin.png", 9}));
}

TEST(Slide, VersionOneHasNoSecondConstructorList) {
  Bytes b;
  // Fade in, fade out, display time, spare and name come first, then the layer as an object with a
  // class header; every byte, the final zero included, must be consumed by version 1.
  b.i32(2).i32(3).i32(20).i32(-1).str(u"Slide 0").header(u"DS_2D_Light", 1).u32(0);
  BinaryReader r(b.get(), &SceneClasses());
  DS_SlideContainer slide;
  slide.Visit(r, 1);
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(slide.fadeInTime.value, 2u);
  EXPECT_EQ(slide.fadeOutTime.value, 3u);
  EXPECT_EQ(slide.displayTime.value, 20u);
  EXPECT_EQ(slide.spare.value, -1);
  EXPECT_EQ(slide.name.value, u"Slide 0");
  ASSERT_TRUE(slide.layer);
  // Slide version 1 stores no second constructor list, so the list stays empty.
  EXPECT_TRUE(slide.otherConstructors.empty());
}

}  // namespace
}  // namespace mirevale
