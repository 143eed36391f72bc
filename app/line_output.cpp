// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/line_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/write_whole.h"

namespace gb::app {

namespace {

// A stream without a descriptor (in memory) keeps its own buffer.
int write_stream(std::FILE* file, std::string_view bytes) {
  // A short fwrite need not set errno, so an old value is cleared first and EIO fills in when none
  // is set; a failure thus never returns 0, which write_now takes as success.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0)
    return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace

LineOutput::LineOutput(std::FILE* file, std::string name, std::size_t block_size)
    : file_(file),
      fd_(::fileno(file)),
      name_(std::move(name)),
      block_(block_size > 0 ? std::make_unique<char[]>(block_size) : nullptr),
      block_size_(block_size) {
  if (fd_ >= 0) {
    // Bytes still in the stream's buffer go out first, so that the offset read next counts them.
    // On a pipe lseek gives -1, which turns off the cutting in write_now.
    std::fflush(file_);
    whole_ = ::lseek(fd_, 0, SEEK_CUR);
  }
  failure_.reserve(name_.size() + 64);
}

bool LineOutput::write(std::string_view line) {
  if (failed() || stopped_) return false;
  if (block_size_ == 0) return write_now(line);
  if (line.size() > block_size_ - block_used_ && !flush()) return false;
  // The flush above has already emptied the block here, so the long line keeps its place in the
  // order.
  if (line.size() > block_size_) return write_now(line);  // a line longer than a block, alone
  std::memcpy(block_.get() + block_used_, line.data(), line.size());
  block_used_ += line.size();
  return true;
}

bool LineOutput::flush() {
  if (failed() || stopped_) return false;
  if (block_used_ == 0) return true;
  const std::size_t used = block_used_;
  // Emptied before the write, so lines of a failed block are dropped and not tried again.
  block_used_ = 0;
  return write_now({block_.get(), used});
}

bool LineOutput::write_now(std::string_view bytes) {
  const int error = fd_ >= 0 ? host::write_lines(fd_, bytes) : write_stream(file_, bytes);
  if (error == 0) {
    if (whole_ >= 0) whole_ += static_cast<off_t>(bytes.size());
    return true;
  }
  if (error == host::write_stopped) {
    stopped_ = true;
    return false;
  }
  struct stat info {};
  if (whole_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    // Of the cut write, the whole lines that reached the file stay; the
    // part of a line after them goes.
    const auto reached = static_cast<std::size_t>(
        std::clamp<off_t>(info.st_size - whole_, 0, static_cast<off_t>(bytes.size())));
    // With whole_ 100, bytes "ab\ncd\n" and a file now 104 long, reached is 4, last_end is 2 and
    // kept is 103.
    const std::size_t last_end = bytes.substr(0, reached).rfind('\n');
    const off_t kept = whole_ + (last_end == std::string_view::npos ? 0 : static_cast<off_t>(last_end + 1));
    // ftruncate leaves the offset where it was; without the seek, a later write through the
    // descriptor would leave a gap of zeros.
    if (::ftruncate(fd_, kept) == 0) ::lseek(fd_, kept, SEEK_SET);
  }
  failure_.assign(name_).append(": ").append(std::strerror(error));
  return false;
}

}  // namespace gb::app
