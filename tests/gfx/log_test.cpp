// The one log: problems once, the player's messages every time, each with its
// level, and the terminal's text unchanged whatever the level.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gfx/log.h"

namespace mirevale::gfx {
namespace {

TEST(Log, ProblemsAreSaidOnceAndMessagesEveryTimeWithTheirLevel) {
  std::vector<std::pair<LogLevel, std::string>> said;
  Log log([&](LogLevel level, std::string_view text) { said.emplace_back(level, text); });
  log.Problem("picture 5: not a picture");
  log.Problem("picture 5: not a picture");
  log.Problem("program: does not link", LogLevel::Error);
  log.Say(LogLevel::Info, "the audio device is back");
  log.Say(LogLevel::Info, "the audio device is back");
  const std::vector<std::pair<LogLevel, std::string>> want = {
      {LogLevel::Warning, "picture 5: not a picture"},
      {LogLevel::Error, "program: does not link"},
      {LogLevel::Info, "the audio device is back"},
      {LogLevel::Info, "the audio device is back"}};
  EXPECT_EQ(said, want);
  EXPECT_EQ(log.Problems().size(), 2u) << "messages said are not problems of the scene";
  EXPECT_TRUE(log.Mentions("does not link"));
}

// What WriteToStderr writes while stderr is `file`, with JOURNAL_STREAM set to `stream` (null: unset).
std::string WrittenWith(const std::string& file, const char* stream, LogLevel level) {
  std::fflush(stderr);
  const int saved = dup(2);
  FILE* f = std::fopen(file.c_str(), "w");
  dup2(fileno(f), 2);
  std::fclose(f);
  struct stat st {};
  fstat(2, &st);
  const std::string here = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  if (stream) setenv("JOURNAL_STREAM", std::string(stream).empty() ? here.c_str() : stream, 1);
  else unsetenv("JOURNAL_STREAM");
  WriteToStderr(level, "text");
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  unsetenv("JOURNAL_STREAM");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The journal takes a "<N>" in front of a line as its priority; anywhere else
// the line reads as it always did, even with the variable inherited.
TEST(Log, TheJournalGetsTheLevelAndTheTerminalTheSameText) {
  const std::string file = ::testing::TempDir() + "/log_test_stderr.txt";
  EXPECT_EQ(WrittenWith(file, nullptr, LogLevel::Error), "mirevale: text\n");
  EXPECT_EQ(WrittenWith(file, "1:1", LogLevel::Error), "mirevale: text\n") << "a journal stream that is not stderr";
  EXPECT_EQ(WrittenWith(file, "", LogLevel::Error), "<3>mirevale: text\n");
  EXPECT_EQ(WrittenWith(file, "", LogLevel::Warning), "<4>mirevale: text\n");
  EXPECT_EQ(WrittenWith(file, "", LogLevel::Info), "<6>mirevale: text\n");
  std::remove(file.c_str());
}

}  // namespace
}  // namespace mirevale::gfx
