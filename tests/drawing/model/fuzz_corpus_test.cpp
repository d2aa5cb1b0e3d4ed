// The fuzzer's seed corpus, and every finding added to it, read through the block reader and
// put through drawing, hit tests and transformations as the fuzzer does: each input reads or
// fails with a stream error, never crashes or leaks (the tests run under the sanitizers). The seeds
// of valid blocks ("kind-*", "all-kinds") must read completely and write back to their own bytes,
// so a change of a record layout shows here until the seeds are remade.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "drawing/model/block.h"
#include "drawing/model/globals.h"
#include "fuzz/exercise.h"
#include "fuzz/samples.h"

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
  return name.starts_with("kind-") || name.starts_with("all-kinds") || name == "empty.blk";
}

TEST(FuzzCorpus, EveryInputReadsOrFailsWithAStreamError) {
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
    vcl::TMemoryStream s;
    samples::Fill(s, bytes);
    TElementList list;
    bool ok = true;
    try {
      LoadElementList(s, list, {});
    } catch (const vcl::EStreamError&) {
      ok = false;
    }
    EXPECT_EQ(FileVersion, CurrentFileVersion);
    // Whatever was read writes and reads back.
    const std::vector<std::uint8_t> written = samples::BlockBytes(list);
    vcl::TMemoryStream again;
    samples::Fill(again, written);
    TElementList reread;
    ASSERT_NO_THROW(LoadElementList(again, reread, {}));
    EXPECT_EQ(samples::BlockBytes(reread), written);

    if (IsValidSeed(name)) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(s.Position(), s.Size());
      EXPECT_EQ(written, bytes);
      for (const auto& e : list) kindsSeen.insert(e->Kind);
    }
    exercise::Geometry(list);
  }
  EXPECT_GT(files, 12);
  EXPECT_EQ(kindsSeen.size(), 12u);
}

}  // namespace
}  // namespace tarvo
