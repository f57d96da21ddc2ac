/*
 * Builds the new list from a copy, so the caller must keep the returned one.
 */
#include "ui/recent_files.h"

#include <algorithm>

std::vector<std::string> with_recent_file(std::vector<std::string> recent,
                                          const std::string& path) {
  if (path.empty()) return recent;
  // Paths are compared as exact text.
  recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
  recent.insert(recent.begin(), path);
  if (recent.size() > kRecentDataFileCount) recent.resize(kRecentDataFileCount);
  return recent;
}
