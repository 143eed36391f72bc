// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/wav_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "host/write_whole.h"

namespace gb::host {

namespace {

// Streams samples into a mono 16-bit WAV file. The constructor writes a 44-byte header that
// describes no samples; append() then converts the samples block by block in block_, writes them
// at the descriptor's offset and finally has update_sizes() patch the two size fields. data_bytes_
// ties these together: it gives the room left and both sizes. The first failure is kept in error_,
// and append() refuses all work from then on.
constexpr std::uint32_t header_bytes = 44;
constexpr std::uint32_t riff_size_at = 4;
constexpr std::uint32_t data_size_at = 40;
// The sizes are 32-bit: a stream of more than about 12 hours is cut there.
constexpr std::uint32_t max_data_bytes = 0xFFFFFFFFu - header_bytes;

// Low byte first whatever the machine's own order, as RIFF files need: 48000 (0xBB80) is stored as
// 80 BB. Bits above the low 16 are dropped.
void put_u16(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}
void put_u32(std::uint8_t* at, std::uint32_t v) {
  put_u16(at, v & 0xFFFF);
  put_u16(at + 2, v >> 16);
}

// The sizes of a stream whose length is not known when its header is written.
constexpr std::uint32_t unknown_size = 0xFFFFFFFFu;

std::array<std::uint8_t, header_bytes> empty_stream_header(bool streaming) {
  std::array<std::uint8_t, header_bytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  put_u32(h.data() + riff_size_at, streaming ? unknown_size : header_bytes - 8);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  put_u32(h.data() + 16, 16);  // the PCM format block
  put_u16(h.data() + 20, 1);   // PCM
  put_u16(h.data() + 22, 1);   // mono
  put_u32(h.data() + 24, WavFile::sample_rate);
  put_u32(h.data() + 28, WavFile::sample_rate * 2);  // bytes per second
  put_u16(h.data() + 32, 2);                          // bytes per frame
  put_u16(h.data() + 34, 16);                         // bits per sample
  std::memcpy(h.data() + 36, "data", 4);
  put_u32(h.data() + data_size_at, streaming ? unknown_size : 0);
  return h;
}

// A regular file from its start, whose header can be written again in place.
bool can_go_back(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::lseek(fd, 0, SEEK_CUR) != 0) return false;
#ifdef _WIN32
  return true;
#else
  const int flags = ::fcntl(fd, F_GETFL);  // an appending file writes every byte at its end
  return flags != -1 && (flags & O_APPEND) == 0;
#endif
}

int open_for_sound(const std::string& path) {
  if (path == "-") return ::dup(STDOUT_FILENO);
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// -1..1 to the nearest 16-bit value; the same on every machine.
std::int16_t to_pcm16(float sample) {
  const double clipped = std::clamp(static_cast<double>(sample), -1.0, 1.0);
  // Adding a half before floor rounds to nearest. 1.0 gives 32767 and -1.0 gives floor(-32766.5) =
  // -32767, so -32768 never occurs.
  return static_cast<std::int16_t>(std::floor(clipped * 32767.0 + 0.5));
}

}  // namespace

WavFile::WavFile(const std::string& path) : path_(path) {
  fd_ = open_for_sound(path);
  if (fd_ < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  streaming_ = !can_go_back(fd_);
  const auto header = empty_stream_header(streaming_);
  const int error = write_whole(fd_, {reinterpret_cast<const char*>(header.data()), header.size()});
  if (error != 0) {
    const std::string reason = path + ": " + std::strerror(error);
    ::close(fd_);
    throw std::runtime_error(reason);
  }
}

WavFile::~WavFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool WavFile::append(const float* samples, int count) {
  if (!error_.empty()) return false;
  // Whole samples that still fit in the 32-bit sizes. Samples beyond them are dropped without an
  // error, and a negative count is taken as 0.
  const std::uint32_t room = (max_data_bytes - data_bytes_) / 2;
  auto left = std::min(static_cast<std::uint32_t>(std::max(count, 0)), room);
  while (left > 0) {
    const auto n = std::min<std::uint32_t>(left, block_.size() / 2);
    for (std::uint32_t i = 0; i < n; ++i) {
      put_u16(block_.data() + 2 * i, static_cast<std::uint16_t>(to_pcm16(samples[i])));
    }
    const int error = write_whole(fd_, {reinterpret_cast<const char*>(block_.data()), 2 * n});
    if (error != 0) return fail("write", error);
    // Counted only once the whole block is written, so the bytes of a block that failed halfway
    // never enter the sizes.
    data_bytes_ += 2 * n;
    samples += n;
    left -= n;
  }
  return update_sizes();
}

bool WavFile::update_sizes() {
  if (streaming_) return true;
  std::uint8_t size[4];
  put_u32(size, data_bytes_ + header_bytes - 8);
  if (::pwrite(fd_, size, 4, riff_size_at) != 4) return fail("header", errno);
  put_u32(size, data_bytes_);
  if (::pwrite(fd_, size, 4, data_size_at) != 4) return fail("header", errno);
  return true;
}

bool WavFile::fail(const char* what, int error) {
  error_ = path_ + ": " + what + ": " + std::strerror(error);
  return false;
}

}  // namespace gb::host
