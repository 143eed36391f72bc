// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "app/frames.h"
#include "host/file_identity.h"
#include "host/png_writer.h"
#include "host/report.h"

namespace gb::app {

namespace {

namespace fs = std::filesystem;

bool report(const std::string& reason) {
  host::report(reason);
  return false;
}

std::string system_reason(const std::string& path, int error = errno) {
  return path + ": " + std::strerror(error);
}

// "-" is the process's standard input or output, as given by `stream`.
host::FileIdentity identity_of(const std::string& path, int stream) {
  return path == "-" ? host::stream_identity(stream) : host::file_identity(path);
}

struct Role {
  const char* option;
  const std::string& path;
  int stream;
};

// Every file a run reads or writes by name, the input first.
std::array<Role, 6> roles_of(const Options& options) {
  return {{{"--keys", options.keys, STDIN_FILENO},
           {"--trace", options.trace, STDOUT_FILENO},
           {"--record", options.record, STDOUT_FILENO},
           {"--screenshot", options.screenshot, STDOUT_FILENO},
           {"--wav", options.wav, STDOUT_FILENO},
           {"--frames-list", options.frames_list, STDOUT_FILENO}}};
}

// One file given for two roles would be overwritten while it is read, or
// hold two outputs mixed.
bool check_distinct(const Options& options) {
  const std::array<Role, 6> roles = roles_of(options);
  host::FileIdentity identities[std::size(roles)];
  for (std::size_t i = 0; i < std::size(roles); ++i) {
    if (roles[i].path.empty()) continue;
    identities[i] = identity_of(roles[i].path, roles[i].stream);
    for (std::size_t j = 0; j < i; ++j) {
      if (roles[j].path.empty()) continue;
      const bool both_stdout = j > 0 && roles[i].path == "-" && roles[j].path == "-";
      if (both_stdout || identities[i].same_as(identities[j]))
        return report(std::string(roles[j].option) + " and " + roles[i].option +
                      " name the same file: " + roles[i].path);
    }
  }
  return true;
}

// The folder can take a new file: one is made and removed again, under the
// partial name that the PNG writer will use.
bool check_can_create(const std::string& path) {
  char probe[PATH_MAX + 32];
  if (!host::partial_png_name(path.c_str(), probe, sizeof probe))
    return report(system_reason(path, ENAMETOOLONG));
  const int fd = ::open(probe, O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return report(system_reason(path));
  ::close(fd);
  ::unlink(probe);
  return true;
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A frame, NNNNNN.png, or one that a run ended mid-write left under its
// partial name, .NNNNNN.png.PID.partial.
bool is_frame_or_partial_name(std::string_view name) {
  constexpr std::string_view partial = ".partial";
  if (name.starts_with('.') && name.ends_with(partial)) {
    name.remove_prefix(1);
    name.remove_suffix(partial.size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || !all_digits(name.substr(dot + 1))) return false;
    name = name.substr(0, dot);
  }
  return is_frame_name(name);
}

// An output yet to be made under a frame's name in the frames' folder would
// be overwritten by that frame, or overwrite it.  The folder exists by now.
bool check_apart_from_frames(const Options& options) {
  if (options.frames.empty()) return true;
  const host::FileIdentity frames = host::folder_identity(options.frames);
  if (!frames.comparable) return true;
  for (const Role& role : roles_of(options)) {
    if (role.stream != STDOUT_FILENO || role.path.empty() || role.path == "-") continue;
    const fs::path path(role.path);
    if (!is_frame_or_partial_name(path.filename().string())) continue;
    const fs::path base = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (host::folder_identity(base.string()).same_as(frames))
      return report(std::string("--frames and ") + role.option + " name the same file: " + role.path);
  }
  return true;
}

}  // namespace

bool standard_streams_given(const Options& options, const host::StandardStreams& streams) {
  for (const Role& role : roles_of(options)) {
    if (role.path != "-") continue;
    const bool input = role.stream == STDIN_FILENO;
    if (input ? streams.input_open : streams.output_open) continue;
    return report(std::string(role.option) + " -: the program was started without standard " +
                  (input ? "input" : "output"));
  }
  return true;
}

std::string frame_file_in(const std::string& dir) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (is_frame_or_partial_name(name)) return name;
  }
  return {};
}

bool OutputFiles::open() {
  if (!check()) return false;
  if (!make_frames_dir() || !check_apart_from_frames(options_) ||
      !open_file(options_.trace, files_.trace) ||
      !open_file(options_.record, files_.record) ||
      !open_file(options_.frames_list, files_.frames_list)) {
    discard();
    return false;
  }
  return true;
}

bool OutputFiles::begin() {
  // The sound file is made first here: it empties an old one as it opens.
  if (!open_wav()) {
    discard();
    return false;
  }
  // Only now that every file is there is an old trace, recording or list emptied.
  for (const auto& [file, path] : line_files()) {
    struct stat info {};
    if (file != nullptr && file != stdout && ::fstat(::fileno(file), &info) == 0 &&
        S_ISREG(info.st_mode) && ::ftruncate(::fileno(file), 0) != 0) {
      report(system_reason(path));
      discard();
      return false;
    }
  }
  return true;
}

bool OutputFiles::check() {
  return check_distinct(options_) && check_screenshot() && check_frames_dir();
}

// The screenshot is written at the end; a place where it cannot be written is
// found now, before a long run is lost to it.
bool OutputFiles::check_screenshot() {
  const std::string& path = options_.screenshot;
  if (path.empty() || path == "-") return true;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return report(path + ": is a directory");
    if (!S_ISREG(info.st_mode)) return true;  // a device or a pipe, written in place
  } else if (errno != ENOENT) {
    return report(system_reason(path));
  }
  return check_can_create(path);
}

bool OutputFiles::check_frames_dir() {
  const std::string& dir = options_.frames;
  if (dir.empty()) return true;
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) {
    if (errno == ENOENT) return true;  // made with the other files
    return report(system_reason(dir));
  }
  if (!S_ISDIR(info.st_mode)) return report(dir + ": not a directory");
  const std::string frame = frame_file_in(dir);
  if (!frame.empty())
    return report(dir + ": holds frames of another run (" + frame +
                  "); empty it or name a new folder");
  return check_can_create((fs::path(dir) / FrameName(0).text()).string());
}

bool OutputFiles::open_file(const std::string& path, std::FILE*& file) {
  if (path.empty()) return true;
  if (path == "-") {
    file = stdout;
    return true;
  }
  // Made new, or opened as it is: an old file is emptied only once every
  // output has been made.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd >= 0) {
    created_.push_back(path);
  } else if (errno == EEXIST) {
    fd = ::open(path.c_str(), O_WRONLY);
  }
  if (fd < 0) {
    short_of_resources_ = errno == EMFILE || errno == ENFILE || errno == ENOMEM;
    return report(system_reason(path));
  }
  file = ::fdopen(fd, "w");
  if (file == nullptr) {
    ::close(fd);
    return report(system_reason(path));
  }
  return true;
}

bool OutputFiles::make_frames_dir() {
  const std::string& dir = options_.frames;
  if (dir.empty()) return true;
  fs::path outermost_missing;
  std::error_code error;
  for (fs::path p = fs::path(dir); !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
    outermost_missing = p;
    if (p == p.parent_path()) break;
  }
  fs::create_directories(dir, error);
  if (error) return report(dir + ": " + error.message());
  created_dir_ = outermost_missing.string();
  if (created_dir_.empty()) return true;
  return check_can_create((fs::path(dir) / FrameName(0).text()).string());
}

bool OutputFiles::open_wav() {
  const std::string& path = options_.wav;
  if (path.empty()) return true;
  struct stat info {};
  const bool existed = ::stat(path.c_str(), &info) == 0;
  try {
    wav_.emplace(path);
  } catch (const std::runtime_error& e) {
    return report(e.what());
  }
  if (!existed) created_.push_back(path);
  files_.wav = &*wav_;
  return true;
}

void OutputFiles::discard() {
  close_all();
  remove_created();
}

bool OutputFiles::close_all() {
  bool ok = true;
  const auto close = [&ok](std::FILE*& file, const std::string& path) {
    if (file == nullptr) return;
    errno = 0;
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int flush_errno = errno;
    const bool closed = file == stdout || std::fclose(file) == 0;
    if (!flushed || !closed) ok = report(system_reason(path, !flushed && flush_errno != 0 ? flush_errno : errno));
    file = nullptr;
  };
  for (auto& [file, path] : line_files()) close(file, path);
  return ok;
}

void OutputFiles::remove_created() {
  wav_.reset();
  files_.wav = nullptr;
  for (const std::string& path : created_) std::remove(path.c_str());
  created_.clear();
  if (!created_dir_.empty()) {
    std::error_code ignored;
    fs::remove_all(created_dir_, ignored);
    created_dir_.clear();
  }
}

}  // namespace gb::app
