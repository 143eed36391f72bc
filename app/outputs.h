// SPDX-License-Identifier: GPL-2.0-or-later
// The output files of a run, checked and made before the first pass, so that
// a long run is never lost to a file that could not be written at its end.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/play.h"
#include "host/png_writer.h"
#include "host/process_start.h"
#include "host/wav_file.h"

namespace gb::app {

// A folder of frames may not hold frame files already: two runs would mix.
// The name of the first one found, empty when there is none.
std::string frame_file_in(const std::string& dir);

// "-" names a standard stream that the program was started with; where it
// was closed (and is /dev/null now) the run is refused, with the reason on
// standard error.
bool standard_streams_given(const Options& options, const host::StandardStreams& streams);

class OutputFiles {
 public:
  explicit OutputFiles(const Options& options) : options_(options) {
    files_.write_page = &host::write_page_png;
  }
  ~OutputFiles() { close_all(); }
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // Checks every output and makes the files, but leaves an old file as it
  // is; the reason on standard error and false when one cannot be made,
  // with nothing on disk changed.
  bool open();
  // Once the hosts have started, and nothing that the run needs can fail to
  // be set up any more: the WAV file is made and old files are emptied.
  // False, with the reason on standard error and the files made taken back,
  // when that fails.
  bool begin();
  const RunFiles& files() const { return files_; }
  // open() failed for want of descriptors or memory: the machine's fault,
  // not the command line's.
  bool short_of_resources() const { return short_of_resources_; }

  // Nothing was played: the files made for the run are taken back.
  void discard();
  // False when written data did not reach its file; the reason is on standard error.
  bool close_all();

 private:
  // The files of whole lines, with their names on the command line.
  std::array<std::pair<std::FILE*&, const std::string&>, 3> line_files() {
    return {{{files_.trace, options_.trace},
             {files_.record, options_.record},
             {files_.frames_list, options_.frames_list}}};
  }
  bool check();
  bool check_screenshot();
  bool check_frames_dir();
  bool open_file(const std::string& path, std::FILE*& file);
  bool make_frames_dir();
  bool open_wav();
  void remove_created();

  const Options& options_;
  std::optional<host::WavFile> wav_;
  RunFiles files_;
  std::vector<std::string> created_;  // files made by this run
  std::string created_dir_;           // the outermost folder made for the frames
  bool short_of_resources_ = false;
};

}  // namespace gb::app
