// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/line_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/write_whole.h"

namespace gb::app {

namespace {

// A stream without a descriptor (in memory) keeps its own buffer.
int write_stream(std::FILE* file, std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0)
    return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace

LineOutput::LineOutput(std::FILE* file, std::string name)
    : file_(file), fd_(::fileno(file)), name_(std::move(name)) {
  if (fd_ >= 0) {
    std::fflush(file_);
    whole_ = ::lseek(fd_, 0, SEEK_CUR);
  }
  failure_.reserve(name_.size() + 64);
}

bool LineOutput::write(std::string_view line) {
  if (failed() || stopped_) return false;
  const int error = fd_ >= 0 ? host::write_lines(fd_, line) : write_stream(file_, line);
  if (error == 0) {
    if (whole_ >= 0) whole_ += static_cast<off_t>(line.size());
    return true;
  }
  if (error == host::write_stopped) {
    stopped_ = true;
    return false;
  }
  struct stat info {};
  if (whole_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    // The bytes of the cut line that did reach the file are not a line.
    if (::ftruncate(fd_, whole_) == 0) ::lseek(fd_, whole_, SEEK_SET);
  }
  failure_.assign(name_).append(": ").append(std::strerror(error));
  return false;
}

}  // namespace gb::app
