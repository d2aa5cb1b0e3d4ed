// The fuzzer's seed corpus, and every finding added to it, put through what the fuzz target does
// (fuzz/exercise.h): each input keeps its rules and never crashes or leaks (the tests run under
// the sanitizers). The seeds of valid blocks ("kind-*", "all-kinds", "chain-*", "picture-*":
// pictures of every depth and compression, some written by other programs) must read completely and
// write back to their own bytes, so a change of a record layout shows here until the seeds are
// remade.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "fuzz/exercise.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

fs::path CorpusFolder() {
  return fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "fuzz" / "corpus";
}

std::vector<std::uint8_t> ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool IsValidSeed(const std::string& name) {
  return name.starts_with("kind-") || name.starts_with("all-kinds") || name.starts_with("chain-") ||
         name.starts_with("picture-") || name == "empty.blk";
}

TEST(FuzzCorpus, EveryInputKeepsTheRulesOfTheFuzzTarget) {
  const fs::path folder = CorpusFolder();
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  std::set<int> kindsSeen;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ++files;
    const std::vector<std::uint8_t> bytes = ReadFile(entry.path());
    exercise::Reading r = exercise::Read(bytes.data(), bytes.size());
    EXPECT_EQ(r.fault, "");
    if (IsValidSeed(name)) {
      EXPECT_TRUE(r.listComplete && r.listAtEnd);
      EXPECT_EQ(exercise::Write(r.list), bytes);
      for (const auto& e : r.list) kindsSeen.insert(e->Kind);
    }
    exercise::Geometry(r.list);
  }
  EXPECT_GT(files, 12);
  EXPECT_EQ(kindsSeen.size(), 12u);
}

}  // namespace
}  // namespace tarvo
