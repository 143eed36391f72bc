// SPDX-License-Identifier: GPL-2.0-or-later
// The WAV file of --wav: playable at every moment, and the window's stream of
// it, which keeps the disk off the audio device's thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/sdl/wav_stream.h"
#include "host/wav_file.h"
#include "testing/temp_dir.h"

namespace gb::host {
namespace {

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t u32_at(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

std::vector<std::int16_t> samples_of(const std::string& b) {
  std::vector<std::int16_t> s((b.size() - 44) / 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(b[44 + 2 * i]) |
                                     static_cast<std::uint8_t>(b[45 + 2 * i]) << 8);
  }
  return s;
}

struct TempPath {
  test_support::TempDir dir;
  std::string path = dir.path("sound.wav");
};

TEST(WavFile, IsPlayableAfterEveryBlock) {
  TempPath file;
  WavFile wav(file.path);
  std::string bytes = read_bytes(file.path);
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32_at(bytes, 16), 16u);
  EXPECT_EQ(u32_at(bytes, 20), 0x00010001u);  // PCM, mono
  EXPECT_EQ(u32_at(bytes, 24), 48000u);
  EXPECT_EQ(u32_at(bytes, 28), 96000u);
  EXPECT_EQ(u32_at(bytes, 32), 0x00100002u);
  EXPECT_EQ(bytes.substr(36, 4), "data");
  // No samples yet: the RIFF chunk is the 36 bytes of header after its size.
  EXPECT_EQ(u32_at(bytes, 4), 36u);
  EXPECT_EQ(u32_at(bytes, 40), 0u);
  for (int block = 1; block <= 3; ++block) {
    std::vector<float> samples(3000, 0.5f);
    ASSERT_TRUE(wav.append(samples.data(), static_cast<int>(samples.size())));
    bytes = read_bytes(file.path);
    EXPECT_EQ(bytes.size(), 44u + 6000u * static_cast<unsigned>(block));
    EXPECT_EQ(u32_at(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(u32_at(bytes, 40), bytes.size() - 44);
  }
}

TEST(WavFile, SamplesAreRoundedAndClipped) {
  TempPath file;
  {
    WavFile wav(file.path);
    const std::vector<float> samples = {0.0f, 1.0f, -1.0f, 2.5f, -7.0f, 0.5f, -0.5f, 1.0f / 32767};
    ASSERT_TRUE(wav.append(samples.data(), static_cast<int>(samples.size())));
  }
  const std::vector<std::int16_t> expected = {0, 32767, -32767, 32767, -32767, 16384, -16383, 1};
  EXPECT_EQ(samples_of(read_bytes(file.path)), expected);
}

// A file system that fills up part-way: a file size limit makes the writes
// past it fail as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit saved_{};
};

TEST(WavFile, AFailedWriteIsReportedWithItsReasonAndTheFileStaysPlayable) {
  TempPath file;
  std::vector<float> samples(1000, 0.25f);
  {
    const FileSizeLimit limit(44 + 2 * 1500);
    WavFile wav(file.path);
    EXPECT_TRUE(wav.append(samples.data(), 1000));
    EXPECT_FALSE(wav.append(samples.data(), 1000));
    EXPECT_NE(wav.error().find(file.path), std::string::npos) << wav.error();
    EXPECT_NE(wav.error().find(std::strerror(EFBIG)), std::string::npos) << wav.error();
    EXPECT_FALSE(wav.append(samples.data(), 1000)) << "it stays failed";
  }
  const std::string bytes = read_bytes(file.path);
  EXPECT_EQ(u32_at(bytes, 40), 2000u) << "the header holds what was written whole";
}

TEST(WavFile, AFileWhoseHeaderCannotBeWrittenIsRefused) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  try {
    WavFile wav("/dev/full");
    ADD_FAILURE() << "made";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
  }
}

TEST(WavFile, APlaceThatCannotBeWrittenIsRefusedAtOnce) {
  EXPECT_THROW(WavFile("/nonexistent-dir/x.wav"), std::runtime_error);
}

// Whether the file grows to `bytes` within a minute: the writer keeps up
// with a device that waits for it, however late a loaded machine runs it.
bool grows_to(const std::string& path, std::uintmax_t bytes) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::filesystem::file_size(path) < bytes) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Blocks of the device's size, more of them than the ring holds, all arrive
// in order.
TEST(WavStream, EverySampleReachesTheFileInOrder) {
  TempPath file;
  WavFile wav(file.path);
  constexpr int block = 512;
  constexpr int blocks = 400;  // 204800 samples: the ring wraps three times
  constexpr int blocks_between_waits = 64;  // half the ring
  {
    WavStream stream(wav);
    std::vector<float> samples(block);
    for (int b = 0; b < blocks; ++b) {
      for (int i = 0; i < block; ++i) samples[static_cast<std::size_t>(i)] = static_cast<float>((b * block + i) % 30000) / 32767.0f;
      stream.push(samples.data(), block);
      // As a device thread would: half a ring at a time, and then a pause
      // until the writer has caught up, so that no sample finds the ring full.
      if (b % blocks_between_waits == blocks_between_waits - 1) {
        ASSERT_TRUE(grows_to(file.path, 44 + 2 * std::uintmax_t{block} * static_cast<std::uintmax_t>(b + 1)))
            << "the writer stopped at " << std::filesystem::file_size(file.path) << " bytes";
      }
    }
    EXPECT_EQ(stream.finish(), "");
  }
  const std::vector<std::int16_t> s = samples_of(read_bytes(file.path));
  ASSERT_EQ(s.size(), static_cast<std::size_t>(block * blocks));
  for (std::size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], static_cast<std::int16_t>(i % 30000)) << i;
}

// Standard error on a pipe of the test's own while it lives, read as the
// stream writes, to see what is said before the stream ends.
class StandardErrorPipe {
 public:
  StandardErrorPipe() {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("no pipe");
    read_end_ = ends[0];
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
  }
  ~StandardErrorPipe() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(read_end_);
  }
  // What has been said, once it holds `text` or 30 s have passed: the limit
  // only ends a test whose writer never speaks.
  std::string wait_for(const std::string& text) {
    for (int waited = 0; said_.find(text) == std::string::npos && waited < 300; ++waited) {
      pollfd ready{read_end_, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char chunk[512];
      const ssize_t n = ::read(read_end_, chunk, sizeof chunk);
      if (n > 0) said_.append(chunk, static_cast<std::size_t>(n));
    }
    return said_;
  }

 private:
  int read_end_ = -1;
  int saved_ = -1;
  std::string said_;
};

TEST(WavStream, ADiskThatFailsIsSaidWhenItFailsAndWhenTheStreamEnds) {
  TempPath file;
  const FileSizeLimit limit(44 + 2 * 600);
  WavFile wav(file.path);
  WavStream stream(wav);
  std::vector<float> samples(512, 0.1f);
  {
    StandardErrorPipe err;
    for (int i = 0; i < 4; ++i) stream.push(samples.data(), 512);
    const std::string said = err.wait_for("\n");
    EXPECT_EQ(said, "gravelbouncer: " + file.path + ": write: " + std::strerror(EFBIG) +
                        "; the rest of the sound is not saved\n");
  }
  EXPECT_NE(stream.finish().find(std::strerror(EFBIG)), std::string::npos);
}

}  // namespace
}  // namespace gb::host
