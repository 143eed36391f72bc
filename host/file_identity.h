// SPDX-License-Identifier: GPL-2.0-or-later
// Which file a path names, so that two names of one file (a link, "./x" and
// "x", and on Windows "a\b" and "A/./b") are found to be one.
#pragma once

#include <cstdint>
#include <string>

namespace gb::host {

// The device and inode (on Windows the volume serial number and file index)
// of a regular file, a pipe or a device that exists (a terminal, but not the
// null device, which two outputs may share), or those of the folder that is
// to hold a file not made yet, with its name there.
struct FileIdentity {
  bool comparable = false;  // a file, a pipe, a device, a folder, or a file yet to be made
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::string name;  // in the folder, for a file not made yet
  bool same_as(const FileIdentity& other) const {
    return comparable && other.comparable && volume == other.volume && file == other.file &&
           name == other.name;
  }
};

// Not comparable for a path that is none of those nor a file that its folder
// could hold.
FileIdentity file_identity(const std::string& path);
// What descriptor `fd` is open on, as file_identity tells it.
FileIdentity stream_identity(int fd);
// A folder that exists; not comparable for anything else.
FileIdentity folder_identity(const std::string& path);

}  // namespace gb::host
