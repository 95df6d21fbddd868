// Mesh reading through Assimp: .x text and binary, frames flattened, normals and bounding
// sphere computed, and malformed files failing with an error.
#include "gfx/mesh.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace mirevale::gfx {
namespace {

std::optional<MeshData> Read(const std::string& s, std::string* error) {
  return ReadMesh({reinterpret_cast<const uint8_t*>(s.data()), s.size()}, error);
}

// One triangle (0,0,0) (2,0,0) (0,2,1) with texture coordinates as D3D stores them (v down).
const char* kTextTriangle =
    "xof 0303txt 0032\n"
    "Mesh tri {\n"
    " 3;\n 0.0;0.0;0.0;,\n 2.0;0.0;0.0;,\n 0.0;2.0;1.0;;\n"
    " 1;\n 3;0,1,2;;\n"
    " MeshTextureCoords {\n  3;\n  0.0;0.0;,\n  1.0;0.0;,\n  0.0;0.25;;\n }\n"
    "}\n";

void ExpectTriangle(const MeshData& m, float dx = 0) {
  ASSERT_EQ(m.vertices.size(), 3u);
  ASSERT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2}));  // winding kept
  EXPECT_FLOAT_EQ(m.vertices[1].position.x, 2 + dx);
  EXPECT_FLOAT_EQ(m.vertices[2].position.y, 2);
  EXPECT_FLOAT_EQ(m.vertices[2].position.z, 1);  // not mirrored into a right-handed space
  EXPECT_FLOAT_EQ(m.vertices[2].uv.y, 0.25f);     // not flipped
  // Clockwise front face: (2,0,0) x (0,2,1) = (0, -2, 4) -> (0, -0.447, 0.894).
  for (const MeshVertex& v : m.vertices) {
    EXPECT_NEAR(v.normal.x, 0, 1e-5);
    EXPECT_NEAR(v.normal.y, -0.4472136, 1e-5);
    EXPECT_NEAR(v.normal.z, 0.8944272, 1e-5);
  }
  // Centre = mean (2/3, 2/3, 1/3); radius = distance to the farthest vertex, (0,2,1):
  // sqrt(4/9 + 16/9 + 4/9).
  EXPECT_NEAR(m.center.x, 2.0 / 3 + dx, 1e-5);
  EXPECT_NEAR(m.center.z, 1.0 / 3, 1e-5);
  EXPECT_NEAR(m.radius, std::sqrt(24.0) / 3, 1e-5);
}

TEST(Mesh, TextXFile) {
  std::string error;
  auto m = Read(kTextTriangle, &error);
  ASSERT_TRUE(m) << error;
  ExpectTriangle(*m);
}

TEST(Mesh, FramesAreFlattenedWithTheirTransforms) {
  std::string s =
      "xof 0303txt 0032\n"
      "Frame f {\n"
      " FrameTransformMatrix {\n  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,10.0,0.0,0.0,1.0;;\n }\n" +
      std::string(kTextTriangle).substr(17) + "}\n";
  std::string error;
  auto m = Read(s, &error);
  ASSERT_TRUE(m) << error;
  ExpectTriangle(*m, 10);  // row-vector translation (10, 0, 0)
}

// Binary .x: 2-byte tokens; 6 = integer list, 7 = float list, 1 = name, 0x0a/0x0b = braces.
class BinaryX {
 public:
  BinaryX() { Raw("xof 0303bin 0032"); }
  void Raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
  void Word(uint16_t w) { Put(&w, 2); }
  void Dword(uint32_t d) { Put(&d, 4); }
  void Name(const std::string& n) {
    Word(1);
    Dword(uint32_t(n.size()));
    Raw(n);
  }
  void Ints(std::initializer_list<uint32_t> v) {
    Word(6);
    Dword(uint32_t(v.size()));
    for (uint32_t x : v) Dword(x);
  }
  void Floats(std::initializer_list<float> v) {
    Word(7);
    Dword(uint32_t(v.size()));
    for (float f : v) Put(&f, 4);
  }
  std::string Str() const { return {bytes.begin(), bytes.end()}; }
  std::vector<uint8_t> bytes;

 private:
  void Put(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
};

// The triangle's vertices and its one face, as a binary Mesh body.
void TriangleBody(BinaryX& x) {
  x.Ints({3});
  x.Floats({0, 0, 0, 2, 0, 0, 0, 2, 1});
  x.Ints({1, 3, 0, 1, 2});
}

TEST(Mesh, BinaryXFile) {
  BinaryX x;
  x.Name("Mesh");
  x.Name("tri");
  x.Word(0x0a);
  TriangleBody(x);
  x.Name("MeshTextureCoords");
  x.Word(0x0a);
  x.Ints({3});
  x.Floats({0, 0, 1, 0, 0, 0.25f});
  x.Word(0x0b);
  x.Word(0x0b);
  std::string error;
  auto m = Read(x.Str(), &error);
  ASSERT_TRUE(m) << error;
  ExpectTriangle(*m);
}

TEST(Mesh, MalformedFilesAreErrors) {
  const std::string cases[] = {
      "",
      "not a mesh at all",
      "xof 0303txt 0032\nMesh {\n 3;\n 0.0;0.0;",  // cut short
      "xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n 1;\n 3;0,1,9;;\n}\n",  // index 9
      "xof 0303txt 0032\nMesh {\n 0;;\n 0;;\n}\n",  // nothing to draw
      "xof 0303zzz 0032\n",
      // A count Assimp would allocate before reading: refused before Assimp sees it.
      "xof 0303txt 0032\nMesh {\n 99999999999;\n 0;0;0;;\n}\n",
      "xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n 700000;\n 3;0,1,2;;\n}\n",
      "xof 0303tzip0032\n",
      "xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n -1;\n 3;0,1,2;;\n}\n",
  };
  for (const std::string& c : cases) {
    std::string error;
    EXPECT_FALSE(Read(c, &error)) << c;
    EXPECT_NE(error.find("Invalid mesh"), std::string::npos) << error;
  }
}

TEST(Mesh, HostileBinaryCountsAreRefused) {
  BinaryX huge;
  huge.Name("Mesh");
  huge.Word(0x0a);
  huge.Ints({0x40000000});  // a vertex count of a billion in a tiny file
  huge.Floats({0, 0, 0});
  BinaryX longList;
  longList.Name("Mesh");
  longList.Word(0x0a);
  longList.Word(7);
  longList.Dword(1000);  // says 1000 floats, carries none
  for (const BinaryX* x : {&huge, &longList}) {
    std::string error;
    EXPECT_FALSE(Read(x->Str(), &error));
    EXPECT_NE(error.find("Invalid mesh"), std::string::npos) << error;
  }
}

// Assimp reads a binary integer out of whatever list is current, a float list
// included: a count hidden there as float bits passes any screen of the
// integer lists. Three such files, each asking for gigabytes in a few hundred
// bytes, end as errors with the player's memory untouched.
TEST(Mesh, CountsHiddenInFloatListsAreRefused) {
  auto bits = [](uint32_t v) { return std::bit_cast<float>(v); };
  BinaryX faces;  // one vertex, then a face count of 0x20000000 taken from the float list
  faces.Name("Mesh");
  faces.Word(0x0a);
  faces.Ints({1});
  faces.Floats({0, 0, 0, bits(0x20000000), bits(3), 0, 0, 0});
  faces.Word(0x0b);
  BinaryX normals;  // a sound triangle whose normals' face count hides after the normals
  normals.Name("Mesh");
  normals.Word(0x0a);
  TriangleBody(normals);
  normals.Name("MeshNormals");
  normals.Word(0x0a);
  normals.Ints({1});
  normals.Floats({0, 0, 1, bits(0x30000000), bits(3), 0, 0, 0});
  normals.Word(0x0b);
  normals.Word(0x0b);
  BinaryX coords;  // a texture-coordinate count of 0x7f000000 as the first float
  coords.Name("Mesh");
  coords.Word(0x0a);
  TriangleBody(coords);
  coords.Name("MeshTextureCoords");
  coords.Word(0x0a);
  coords.Floats({bits(0x7f000000), 0, 0});
  coords.Word(0x0b);
  coords.Word(0x0b);
  for (const BinaryX* x : {&faces, &normals, &coords}) {
    std::string error;
    EXPECT_FALSE(Read(x->Str(), &error)) << x->bytes.size() << " bytes";
    // Refused quickly either by our screen or by the importer in its bounded child
    // process; what matters is that nothing of the claimed size is allocated here.
    EXPECT_EQ(error.rfind("Invalid mesh: ", 0), 0u) << error;
  }
}

// Text: the reader skips blanks and comments between a number and its separator.
TEST(Mesh, TextCountsBeforeBlanksOrCommentsAreScreenedToo) {
  for (const char* hidden : {" 99999999999 ;", " 99999999999\n;", " 99999999999 // count\n;", " 99999999999 # x\n,"}) {
    std::string s = std::string("xof 0303txt 0032\nMesh {\n") + hidden + "\n 0;0;0;;\n}\n";
    std::string error;
    EXPECT_FALSE(Read(s, &error)) << hidden;
    EXPECT_NE(error.find("a count or index the file cannot hold"), std::string::npos) << hidden << ": " << error;
  }
}

TEST(Mesh, LargeCoordinatesAreNotMistakenForCounts) {
  std::string s =
      "xof 0303txt 0032\nMesh {\n 3;\n -90000.0;0;0;,\n 900000.0;0;0;,\n 0;2.5e6;-1e-5;;\n"
      " 1;\n 3;0,1,2;;\n}\n";
  std::string error;
  auto m = Read(s, &error);
  ASSERT_TRUE(m) << error;
  EXPECT_FLOAT_EQ(m->vertices[0].position.x, -90000);
}

}  // namespace
}  // namespace mirevale::gfx
