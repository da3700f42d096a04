#pragma once
// The portfolios last opened or saved, newest first, kept between runs in the program's settings
// (platform::OpenSettings). Only paths are kept, as the file system's own bytes, so that every
// file name comes back as it was; a password never goes there.

#include <cstddef>
#include <string>
#include <vector>

namespace qentro::ui {

inline constexpr std::size_t kRecentFileCount = 5;

// At most kRecentFileCount absolute paths, newest first, each once, from the list's first
// kRecentFileCount entries. A store that is missing, damaged or refused gives none of what it
// cannot give back.
std::vector<std::string> RecentFiles();

// Puts the file path leads to first (absolute, links and ".." followed as the file system follows
// them, so that it names the file really opened) and drops its earlier place and whatever falls
// beyond kRecentFileCount. A refused store keeps nothing.
void AddRecentFile(const std::string& path);
void RemoveRecentFile(const std::string& path);
void ClearRecentFiles();

}  // namespace qentro::ui
