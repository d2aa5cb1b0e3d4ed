/*
 * Keeps the recent-files list free of duplicates by removing a path before putting it in front, so
 * adding a listed path again pushes no other entry out.
 */
#include "drawing/app/mru.h"

#include <algorithm>

namespace tarvo {

void TMRUList::Add(const std::string& path) {
  if (path.empty()) return;
  Remove(path);
  items_.insert(items_.begin(), path);
  if (items_.size() > kCapacity) items_.resize(kCapacity);
}

void TMRUList::Remove(const std::string& path) {
  items_.erase(std::remove(items_.begin(), items_.end(), path), items_.end());
}

std::string TMRUList::DisplayText(const std::string& path) {
  if (path.size() <= kDisplayLength) return path;
  return "..." + path.substr(path.size() - (kDisplayLength - 3));
}

}  // namespace tarvo
