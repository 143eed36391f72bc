// SPDX-License-Identifier: GPL-2.0-or-later
// What the speaker plays, saved as a 48 kHz 16-bit mono WAV file.  The
// header's sizes are brought up to date after every block of samples, so the
// file plays to its last block whenever the program stops, however it stops.
// Where the file cannot be gone back in (a pipe, a terminal), the header is
// the one of a stream of unknown length, as common tools write it: both
// sizes 0xFFFFFFFF, and readers take the samples up to the end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gb::host {

class WavFile {
 public:
  static constexpr int sample_rate = 48000;

  // Creates or empties the file ("-" is standard output) and writes the
  // header of an empty stream; std::runtime_error "PATH: reason" when it
  // cannot.
  explicit WavFile(const std::string& path);
  ~WavFile();
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  // The samples (-1..1; beyond is clipped) as 16-bit values.  False from the
  // first write that fails on: the reason is in error(), and the file keeps
  // what it had.
  bool append(const float* samples, int count);
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  bool update_sizes();
  bool fail(const char* what, int error);

  std::string path_;
  int fd_ = -1;
  bool streaming_ = false;  // the sizes stay those of a stream of unknown length
  std::uint32_t data_bytes_ = 0;
  std::string error_;
  std::array<std::uint8_t, 4096> block_{};  // samples as the file holds them
};

}  // namespace gb::host
