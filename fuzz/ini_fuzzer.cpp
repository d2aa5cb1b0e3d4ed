// Reads and rewrites the input as one of the library's ini files. The reads must not fail in any
// way the sanitizers see; a write of a valid key must read back, and writing the same key again
// must soon leave the bytes as they are.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/core/ini.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/lqinifuzzXXXXXX";
    struct stat st {};
    std::string base = stat("/dev/shm", &st) == 0 ? "/dev/shm/lqinifuzzXXXXXX" : name;
    if (!mkdtemp(base.data())) std::abort();
    return base;
  }();
  return folder;
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Folder() + "/lq.ini";
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
  } else {
    std::abort();
  }

  // Names to look for: fixed ones, and the first two lines of the input (any bytes).
  const std::size_t first = input.find('\n');
  const std::string section = input.substr(0, std::min<std::size_t>(first, 64));
  const std::size_t secondEnd = first == std::string::npos ? first : input.find('\n', first + 1);
  const std::string key =
      first == std::string::npos
          ? "k"
          : input.substr(first + 1, std::min<std::size_t>(secondEnd - first - 1, 64));
  std::string value;
  for (const char* s : {"System", section.c_str()}) {
    for (const char* k : {"Font", "ToolFolder", key.c_str()}) IniReadString(path, s, k, value);
    std::string lineKey;
    std::string lineValue;
    for (int i = 0; i < 8 && IniReadLine(path, s, i, lineKey, lineValue); ++i) {
    }
  }
  char face[kIniFaceCapacity] = "Default";
  SHORT fontSize = 10;
  USHORT style = 0;
  IniFontParse(input.c_str(), face, fontSize, style);

  // A write that is accepted must read back and be stable.
  const char* newValue = "fuzzed value";
  if (IniWriteString(path, section.c_str(), key.c_str(), newValue)) {
    std::string back;
    if (!IniReadString(path, section.c_str(), key.c_str(), back) || back != newValue) std::abort();
    // A section appended by the first write has an empty line before its key line, which the
    // second write leaves behind the key; from then on the bytes stay.
    if (!IniWriteString(path, section.c_str(), key.c_str(), newValue)) std::abort();
    const std::string twice = ReadAll(path);
    if (!IniWriteString(path, section.c_str(), key.c_str(), newValue)) std::abort();
    if (ReadAll(path) != twice) std::abort();
  }
  if (!IniWriteString(path, "System", "Font", "\"Arial\" 10")) std::abort();
  return 0;
}
