// The JSON form: defaults for absent fields, exact values, clear errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "all_classes.h"
#include "document/document.h"

namespace mirevale {
namespace {

// Wraps the library's parse so fixtures can be passed as raw string literals; the checks under
// test are the ones DocumentFromJson makes on the parsed value.
Json Parse(const char* text) { return Json::parse(text); }

// Only displayTime and the layer's class are given, so every other field of the slide and of its
// layer is left for DocumentFromJson to fill in.
const char* kOneSlide = R"({"DS_SlideShow_Light": {"slides": [
  {"class": "DS_SlideContainer", "displayTime": 7, "layer": {"class": "DS_2D_Light"}}]}})";

TEST(Json, AbsentFieldsTakeTheClassDefaults) {
  // The second argument is the folder that buffer file paths are resolved against; this fixture
  // names no files, so "." is enough.
  Document doc = DocumentFromJson(Parse(kOneSlide), ".");
  ASSERT_EQ(doc.root->slides.size(), 1u);
  const DS_SlideContainer& s = *doc.root->slides[0];
  EXPECT_EQ(s.displayTime.value, 7u);
  // fadeInTime is absent from the text and keeps its class default of 1, while displayTime takes
  // the given 7.
  EXPECT_EQ(s.fadeInTime.value, 1u);
  // The absent picture defaults to a module reference, a path with an id, not to an empty key.
  EXPECT_EQ(s.layer->picture.key, (DS_ResKey{u"common_res.dll", 5}));
  // output is the scaled value; 1.2 here is the class default, and the next test shows how a
  // stored integer maps onto it.
  EXPECT_FLOAT_EQ(s.layer->camera.zoom.output, 1.2f);
  EXPECT_FLOAT_EQ(s.layer->camera.speed.output, 1.0f);
}

TEST(Json, ScaledValuesGoThroughTheNotifyingSetter) {
  Document doc = DocumentFromJson(
      Parse(R"({"DS_SlideShow_Light": {"slides": [{"class": "DS_SlideContainer",
        "layer": {"class": "DS_2D_Light", "DSM_Camera": {"zoom": 150}}}]}})"),
      ".");
  // The text gives zoom as 150 and output reads 1.5, so the integer was divided by 100 through the
  // setter; writing it straight into output would leave 150.
  EXPECT_FLOAT_EQ(doc.root->slides[0]->layer->camera.zoom.output, 1.5f);
}

TEST(Json, NonFiniteFloatsAndUnpairedSurrogatesSurvive) {
  Document doc;
  DS_DocResManager::FrameTimes ft;
  // 0xD800 is a high surrogate with no low half after it, which UTF-8 cannot encode as is, so the
  // JSON form has to carry it some other way and bring back the same unit.
  ft.key.path = std::u16string(u"a\xD800z");
  // NaN and negative infinity have no JSON number form; the ordinary 0.1f beside them checks that
  // finite values keep every bit.
  ft.seconds = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 0.1f};
  doc.store.frameTimes.push_back(ft);
  std::vector<uint8_t> bytes = WriteDocument(doc);
  Json json = DocumentToJson(doc, false);
  // dump followed by parse makes a real text round trip instead of handing the in-memory value
  // straight back.
  Document back = DocumentFromJson(Json::parse(json.dump()), ".");
  // The binary bytes are compared rather than the fields, because NaN never compares equal to
  // itself.
  EXPECT_EQ(WriteDocument(back), bytes);
}

// dump writes as it visits; its text must be the layout of the JSON library's
// own dump(2) of the same values, so diffs of dumps stay meaningful.
TEST(Json, TheWrittenTextIsTheLibrarysLayoutOfTheSameValues) {
  // Each seed fills every stored class with different values.
  for (uint32_t seed : {1u, 5u}) {
    Document doc = test::EveryClassDocument(seed);
    for (bool withData : {false, true}) {
      std::ostringstream text;
      WriteDocumentJson(doc, withData, text);
      // WriteDocumentJson ends its text with a newline that dump(2) does not add, hence the
      // appended "\n".
      EXPECT_EQ(text.str(), DocumentToJson(doc, withData).dump(2) + "\n") << "seed " << seed;
    }
  }
}

struct DepthCase {
  std::string text;
  const char* error;  // null: accepted
};

TEST(Json, NestingBeyondTheDepthLimitIsRefusedWhereItHappens) {
  // nest(n) is n opening brackets followed by n closing ones, so its deepest point is exactly n
  // levels.
  auto nest = [](int n) { return std::string(size_t(n), '[') + std::string(size_t(n), ']'); };
  const DepthCase cases[] = {
      {nest(kMaxJsonDepth), nullptr},
      {nest(kMaxJsonDepth + 1), "deeper than 256 levels at line 1, column 257 (byte 256)"},
      {"{\"a\":\n " + nest(kMaxJsonDepth) + "}", "at line 2, column 257 (byte 262)"},
      {"[\"[[[[\", " + nest(kMaxJsonDepth - 1) + "]", nullptr},  // brackets in a text do not nest
      {"[" + nest(10), "not valid JSON"},
  };
  for (const DepthCase& c : cases) {
    // ParseJson takes raw bytes, so the string's storage is viewed as a span of uint8_t without a
    // copy.
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
    try {
      ParseJson(bytes);
      // Reaching here while an error is expected fails the case; only the first 40 characters are
      // printed because the texts run to hundreds of brackets.
      EXPECT_EQ(c.error, nullptr) << c.text.substr(0, 40) << ": accepted";
    } catch (const DocumentError& e) {
      ASSERT_NE(c.error, nullptr) << e.what();
      // Only a substring has to match, so the message may carry more context around the expected
      // part.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST(Json, BuffersComeFromBase64OrFiles) {
  // The process id in the folder name keeps test runs in parallel from sharing files.
  auto dir = std::filesystem::temp_directory_path() / ("mirevale-json-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "pic.bin", std::ios::binary) << "PIXELS";
  Json j = Parse(R"({"DS_DocResManager": {"pictureSources": [{"key": {"path": "pic.bin"},
      "records": [{"data": {"name": "pic.bin", "file": "pic.bin"}}, {"data": {"name": "b", "base64": "AAEC/w=="}}]}]}})");
  // dir is the folder that "pic.bin" is resolved in; the second record takes its bytes from base64
  // and needs no file.
  Document doc = DocumentFromJson(j, dir);
  const auto& recs = doc.store.pictureSources.at(0).records;
  EXPECT_EQ(std::string(recs[0].data.bytes.begin(), recs[0].data.bytes.end()), "PIXELS");
  // The expected bytes include 255, which checks that values above 127 decode without sign
  // trouble.
  EXPECT_EQ(recs[1].data.bytes, (std::vector<uint8_t>{0, 1, 2, 255}));
  std::filesystem::remove_all(dir);
}

// Below the scene's folder is fine; a link that points out of it is not.
TEST(Json, BufferFilesMustLieInTheScenesFolderOrBelow) {
  auto dir = std::filesystem::temp_directory_path() / ("mirevale-json-in-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "pictures");
  std::ofstream(dir / "pictures" / "pic.bin", std::ios::binary) << "PIXELS";
  std::ofstream(dir / "outside.bin", std::ios::binary) << "SECRET";
  std::filesystem::create_directories(dir / "scene");
  // The link lies inside scene but points at a file outside it, so the check has to follow the
  // link's target, not just read the path text.
  std::filesystem::create_symlink(dir / "outside.bin", dir / "scene" / "link.bin");
  // The copy gives scene its own pictures folder, so "pictures/pic.bin" resolves inside it.
  std::filesystem::copy(dir / "pictures", dir / "scene" / "pictures", std::filesystem::copy_options::recursive);
  auto withFile = [](const std::string& file) {
    return Json::parse(R"({"DS_DocResManager": {"pictureSources": [{"records": [{"data": {"file": ")" + file +
                       R"("}}]}]}})");
  };
  Document doc = DocumentFromJson(withFile("pictures/pic.bin"), dir / "scene");
  const auto& bytes = doc.store.pictureSources.at(0).records.at(0).data.bytes;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "PIXELS");
  // A ".." that still ends inside the folder is accepted, so the check looks at where the path
  // resolves, not at whether it contains "..".
  EXPECT_NO_THROW(DocumentFromJson(withFile("pictures/../pictures/pic.bin"), dir / "scene"));
  // Each path ends outside scene: the first through the link, the other two through "..".
  for (const char* out : {"link.bin", "../outside.bin", "pictures/../../outside.bin"})
    EXPECT_THROW(DocumentFromJson(withFile(out), dir / "scene"), DocumentError) << out;
  std::filesystem::remove_all(dir);
}

struct BadJson {
  const char* name;
  const char* json;
  // A substring that the error text must contain; the full text can say more.
  const char* message;
};

class JsonErrors : public testing::TestWithParam<BadJson> {};

TEST_P(JsonErrors, NameTheFieldAndTheFault) {
  try {
    // No case here needs a real file, and the file cases must fail whatever the base folder is.
    DocumentFromJson(Parse(GetParam().json), "/nonexistent");
    // Getting here means the bad document was accepted, which is itself the failure.
    FAIL() << "accepted";
  } catch (const DocumentError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// The last argument names each instance after its name field, so a failure reports a case such as
// MissingLayer rather than a bare index.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonErrors,
    testing::Values(
        BadJson{"UnknownClass", R"({"DS_SlideShow_Light": {"slides": [{"class": "DS_Nope"}]}})",
                "slides[0]: unknown slide class \"DS_Nope\""},
        BadJson{"MissingLayer", R"({"DS_SlideShow_Light": {"slides": [{"class": "DS_SlideContainer"}]}})",
                "layer: a layer object is required"},
        BadJson{"WrongType", R"({"DS_SlideShow_Light": {"slides": [{"class": "DS_SlideContainer", "displayTime": "x"}]}})",
                "displayTime: expected an integer"},
        BadJson{"OutOfRange", R"({"DS_SlideShow_Light": {"slides": [{"class": "DS_SlideContainer", "displayTime": -1}]}})",
                "displayTime: number out of range"},
        BadJson{"MissingBytes", R"({"DS_DocResManager": {"pictureSources": [{"records": [{"data": {"size": 10}}]}]}})",
                "the bytes are missing"},
        BadJson{"MissingFile", R"({"DS_DocResManager": {"pictureSources": [{"records": [{"data": {"file": "x.png"}}]}]}})",
                "is not a readable file"},
        BadJson{"MisspeltKeyNamesTheClosestField",
                R"({"DS_SlideShow_Light": {"slides": [{"class": "DS_SlideContainer", "fadeInTme": 2,
                    "layer": {"class": "DS_2D_Light"}}]}})",
                "fadeInTme: unknown key; did you mean \"fadeInTime\"?"},
        BadJson{"UnknownTopLevelKey", R"({"DS_SlideShow_Lite": {}})",
                "DS_SlideShow_Lite: unknown key; did you mean \"DS_SlideShow_Light\"?"},
        BadJson{"UnknownKeyInAPoint",
                R"({"DS_SlideShow_Light": {"slides": [{"class": "DS_SlideContainer",
                    "layer": {"class": "DS_2D_Light", "DSM_Camera": {"zoom": 150, "colour": 1}}}]}})",
                "colour: unknown key (no field of this name here)"},
        BadJson{"AbsoluteFilePath",
                R"({"DS_DocResManager": {"pictureSources": [{"records": [{"data": {"file": "/etc/passwd"}}]}]}})",
                "\"/etc/passwd\" is not in the scene's folder"},
        BadJson{"FilePathLeavingTheFolder",
                R"({"DS_DocResManager": {"pictureSources": [{"records": [{"data": {"file": "../../../../etc/passwd"}}]}]}})",
                "is not in the scene's folder"},
        BadJson{"BadBase64", R"({"DS_DocResManager": {"pictureSources": [{"records": [{"data": {"base64": "!!!!"}}]}]}})",
                "not valid base64"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirevale
