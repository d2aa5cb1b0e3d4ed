#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

// An ini file with the platform's profile semantics: "[Section]" header lines and "Key=Value"
// lines; section and key names compare without regard to (ASCII) case; spaces around names and
// values are ignored, and a value in matching double quotes reads without them; a missing key
// reads as the caller's default. Lines ending in CR LF read like lines ending in LF, and a file
// written again keeps its line ends, its comments and the lines it does not change.
//
// Every write goes to the file at once, through a temporary file in the same folder that is
// renamed over the old one only when it is complete. A write that fails leaves the old file,
// keeps the value in memory and sets Failed(), so a caller that writes many values reports once.
// Texts are bytes (Windows-1252), kept as they are.
class TIniFile {
 public:
  // Reads the file when it exists; a missing or unreadable file is an empty one.
  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // A decimal integer (optionally signed) or a "$" or "0x" hexadecimal one that fits 32 bits;
  // anything else reads as the default.
  std::int32_t ReadInteger(const std::string& section, const std::string& key,
                           std::int32_t def) const;
  // Any non-zero integer reads as true; a value that is no integer reads as the default.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // The key names of a section in file order.
  std::vector<std::string> ReadSection(const std::string& section) const;

  // Each returns whether the file was written.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);  // "1" / "0"
  bool EraseSection(const std::string& section);
  bool DeleteKey(const std::string& section, const std::string& key);

  // Writes the whole file now; returns whether it was written.
  bool UpdateFile();

  // Set by any write that could not reach the file since the last ClearError; LastError says why.
  bool Failed() const { return failed_; }
  const std::string& LastError() const { return lastError_; }
  void ClearError() { failed_ = false, lastError_.clear(); }

  // The text the file holds (or would hold) now.
  std::string Text() const;

 private:
  struct Line {
    std::string key;    // empty for a line that is no entry (comment, blank, other text)
    std::string value;  // the value of an entry; the whole line otherwise
  };
  struct Section {
    std::string name;  // empty for the lines before the first section header
    bool header = true;
    std::vector<Line> lines;
  };

  void Parse(const std::string& text);
  const Section* FindSection(const std::string& name) const;
  Section* FindSection(const std::string& name);

  std::string fileName_;
  std::vector<Section> sections_;
  std::string eol_ = "\n";
  bool failed_ = false;
  std::string lastError_;
};

// Finds `name` in `folder` without regard to case: the exact name when it exists, else the first
// entry whose name matches ignoring ASCII case. Returns the full path, or folder + name when none
// exists (the place where a new file goes).
std::string FindFileNoCase(const std::string& folder, const std::string& name);

}  // namespace vcl
