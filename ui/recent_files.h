#pragma once

#include <string>
#include <vector>

inline constexpr std::size_t kRecentDataFileCount = 5;

// The recent data files, newest first: `path` moves to the front, an earlier entry of the same
// path goes, and only the newest kRecentDataFileCount stay. An empty path changes nothing.
std::vector<std::string> with_recent_file(std::vector<std::string> recent, const std::string& path);
