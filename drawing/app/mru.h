#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace tarvo {

// The recent-files list of the File menu: the newest entry first, no entry twice, at most
// kCapacity entries (what the settings file reads back). Paths are kept as given; the menu
// shows each shortened to kDisplayLength characters.
class TMRUList {
 public:
  static constexpr std::size_t kCapacity = 4;
  static constexpr std::size_t kDisplayLength = 30;

  // Puts `path` at the top; an equal entry further down goes, the oldest falls off when full.
  void Add(const std::string& path);
  void Remove(const std::string& path);
  void Clear() { items_.clear(); }
  const std::vector<std::string>& Items() const { return items_; }
  std::size_t Count() const { return items_.size(); }

  // `path` shortened for the menu: the end of the path behind "...", kDisplayLength bytes in all.
  static std::string DisplayText(const std::string& path);

 private:
  std::vector<std::string> items_;
};

}  // namespace tarvo
