// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file: read under the command line, refused whole with the
// file and line named, written back through a new file.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <vector>

#include "app/options.h"
#include "app/tests/run_child.h"
#include "testing/temp_dir.h"

namespace gb::app {
namespace {

using testing_support::read_file;
using test_support::TempDir;

struct Parsed {
  CommandLine line;
  std::string err;
};

Parsed parse_with(const std::string& settings, std::vector<const char*> args) {
  args.insert(args.begin(), "gravelbouncer");
  testing::internal::CaptureStderr();
  CommandLine line = parse_command_line(static_cast<int>(args.size()), args.data(), settings);
  return {std::move(line), testing::internal::GetCapturedStderr()};
}

TEST(Settings, TheFileFillsWhatTheCommandLineLeavesUnset) {
  TempDir dir;
  const std::string path =
      dir.write("settings.ini", "# mine\nscale = 2\nvolume = 0.5\nfullscreen = true\nmute = false\n");
  const Parsed p = parse_with(path, {"--scale", "3"});
  ASSERT_TRUE(p.line.options);
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(p.line.options->scale, 3);  // the command line, for this run
  EXPECT_FLOAT_EQ(p.line.options->volume, 0.5f);
  EXPECT_TRUE(p.line.options->fullscreen);
  EXPECT_FALSE(p.line.options->mute);
  ASSERT_TRUE(p.line.settings);
  EXPECT_EQ(p.line.settings->lines().size(), 5u);

  // An editor's byte order mark before the first key is not part of it.
  const Parsed marked = parse_with(dir.write("marked.ini", "\xEF\xBB\xBFscale = 2\n"), {});
  ASSERT_TRUE(marked.line.options);
  EXPECT_EQ(marked.err, "");
  EXPECT_EQ(marked.line.options->scale, 2);

  // No file yet: the defaults, and a file to write at the end.
  const Parsed none = parse_with(dir.path("none/settings.ini"), {});
  ASSERT_TRUE(none.line.options && none.line.settings);
  EXPECT_EQ(none.line.options->scale, 0);
  EXPECT_EQ(none.err, "");
}

TEST(Settings, AHeadlessRunNeverReadsTheFile) {
  TempDir dir;
  const std::string path = dir.write("settings.ini", "scale = 2\nno such line\n");
  const Parsed p = parse_with(path, {"--headless", "--passes", "5"});
  ASSERT_TRUE(p.line.options);
  EXPECT_EQ(p.err, "");
  EXPECT_FALSE(p.line.settings);
}

TEST(Settings, ABadLineIsNamedAndNoSettingIsUsed) {
  struct Case {
    std::string text;
    int line;
    const char* reason;  // how the line's message begins, after FILE:LINE:
  };
  const std::string keys = "; the settings are scale, square-pixels, fullscreen, scaling, mute, "
                           "no-sound, volume, speaker; starting with the default settings\n";
  const Case cases[] = {
      {"scale = 2\nscael = 3\n", 2, "unknown setting 'scael'"},
      {"foo = 1\n", 1, "unknown setting 'foo'"},
      {"volume = 0.5\nheadless = true\n", 2, "unknown setting 'headless'"},  // not a setting
      {"passes = 5\n", 1, "unknown setting 'passes'"},
      {"stats = true\n", 1, "unknown setting 'stats'"},
      {"[window]\nscale = 2\n", 1, "the settings file has no sections"},
      {"scale = 2\nwindow.scale = 2\n", 2, "the settings file has no sections"},
      {"# fine\nscale = 40\n", 2, ""},  // out of range
      {"volume = loud\n", 1, ""},
      {"fullscreen = maybe\n", 1, ""},
      {"scale two\n", 1, "unknown setting 'scale two'"},
      {"scale = 2 3\n", 1, ""},
      {"speaker = \x1b[2Jxx\n", 1, ""},  // an escape sequence in a value
      {"speaker = " + std::string(100'000, 'x') + "\n", 1, ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const std::string path = dir.write("settings.ini", c.text);
    const Parsed p = parse_with(path, {"--mute"});
    ASSERT_TRUE(p.line.options);
    const std::string named = "gravelbouncer: " + path + ":" + std::to_string(c.line) + ": ";
    EXPECT_EQ(p.err.rfind(named + c.reason, 0), 0u) << p.err;
    if (std::string_view(c.reason).starts_with("unknown")) {
      EXPECT_EQ(p.err, named + c.reason + keys);
    }
    EXPECT_TRUE(p.err.ends_with("; starting with the default settings\n")) << p.err;
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
    EXPECT_EQ(p.err.find("++"), std::string::npos) << p.err;  // no marker of CLI11's own
    // What the line holds reaches the terminal escaped and cut short.
    EXPECT_EQ(std::count_if(p.err.begin(), p.err.end(), [](char ch) { return ch != '\n' && (ch < 0x20 || ch == 0x7F); }), 0)
        << p.err;
    EXPECT_LT(p.err.size(), 600u);
    // The command line alone, and nothing to write back over the file.
    EXPECT_EQ(p.line.options->scale, 0);
    EXPECT_FLOAT_EQ(p.line.options->volume, 0.25f);
    EXPECT_TRUE(p.line.options->mute);
    EXPECT_FALSE(p.line.settings);
    EXPECT_EQ(read_file(path), c.text);
  }
}

TEST(Settings, AFileThatCannotBeReadIsNamed) {
  TempDir dir;
  std::filesystem::create_directories(dir.path("settings.ini"));
  const Parsed p = parse_with(dir.path("settings.ini"), {});
  ASSERT_TRUE(p.line.options);
  EXPECT_EQ(p.err.rfind("gravelbouncer: " + dir.path("settings.ini") + ": cannot be read", 0), 0u)
      << p.err;
  EXPECT_FALSE(p.line.settings);
}

TEST(Settings, SetKeepsTheOtherLinesAndWriteReplacesTheFileWhole) {
  TempDir dir;
  const std::string path = dir.write("settings.ini", "# mine\nscale=2\n; old\nvolume = 0.5\n");
  SettingsFile file(path);
  EXPECT_FALSE(file.changed());
  file.set("scale", "3");
  file.set("fullscreen", "true");
  EXPECT_TRUE(file.changed());
  ASSERT_TRUE(file.write());
  EXPECT_EQ(read_file(path), "# mine\nscale = 3\n; old\nvolume = 0.5\nfullscreen = true\n");
  // Read back as the game reads it.
  const Parsed p = parse_with(path, {});
  ASSERT_TRUE(p.line.options);
  EXPECT_EQ(p.line.options->scale, 3);
  EXPECT_TRUE(p.line.options->fullscreen);
  // Only the file itself is left: no temporary beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path("")),
                          std::filesystem::directory_iterator()),
            1);

  // A folder for it that cannot be made: false, the reason said, nothing written.
  dir.write("plain-file", "x");
  SettingsFile blocked(dir.path("plain-file/gravelbouncer/settings.ini"));
  blocked.set("scale", "2");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(blocked.write());
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(read_file(dir.path("plain-file")), "x");
}

// The player edits the file while the game runs; the write-back starts
// from the file as it is then and changes only the keys the game owns.
TEST(Settings, TheWriteBackKeepsWhatWasWrittenMeanwhile) {
  TempDir dir;
  const std::string path = dir.write("settings.ini", "# mine\nscale = 2\n");
  SettingsFile file(path);
  file.set("scale", "3");
  dir.write("settings.ini", "# mine, edited\nvolume = 0.5\nscale = 4\n; new\n");
  ASSERT_TRUE(file.write());
  EXPECT_EQ(read_file(path), "# mine, edited\nvolume = 0.5\nscale = 3\n; new\n");
}

// A dotfiles folder: the settings file is a link into it, and stays one.
TEST(Settings, TheWriteBackGoesThroughALinkToItsTarget) {
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.path("dotfiles"));
  fs::create_directories(dir.path("config/gravelbouncer"));
  const std::string target = dir.write("dotfiles/settings.ini", "mute = true\n");
  const std::string link = dir.path("config/gravelbouncer/settings.ini");
  fs::create_symlink("../../dotfiles/settings.ini", link);
  SettingsFile file(link);
  file.set("fullscreen", "true");
  ASSERT_TRUE(file.write());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_file(target), "mute = true\nfullscreen = true\n");
  // Nothing but the file is left beside the target or the link.
  for (const char* folder : {"dotfiles", "config/gravelbouncer"})
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path(folder)), fs::directory_iterator()), 1) << folder;
}

// A write-back killed half-way (here by the file-size limit's signal, in a
// child) leaves the old file and nothing beside it, so that no temporary
// file piles up from one killed run to the next.
TEST(Settings, AKilledWriteBackLeavesNothingBehind) {
  TempDir dir;
  const std::string path = dir.write("settings.ini", "scale = 2\n");
  const pid_t pid = ::fork();
  if (pid == 0) {
    SettingsFile file(path);
    file.set("scale", "3");
    file.set("note", std::string(8192, 'x'));  // longer than the limit
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
    file.write();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "not killed in the write: " << status;
  EXPECT_EQ(read_file(path), "scale = 2\n");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path("")))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"settings.ini"});
}

// Where the file system cannot write a file unnamed, a killed write-back
// leaves its named temporary: the next write-back removes those whose
// process is gone, and leaves a running one's and every other file.
TEST(Settings, TheWriteBackRemovesTheTemporariesOfKilledOnes) {
  TempDir dir;
  const std::string path = dir.write("settings.ini", "scale = 2\n");
  dir.write(".settings.ini.999999999", "scale = 4\n");  // past any process number
  const std::string running = ".settings.ini." + std::to_string(::getppid());
  dir.write(running, "scale = 5\n");
  dir.write(".settings.ini.bak", "scale = 6\n");
  SettingsFile file(path);
  file.set("scale", "3");
  ASSERT_TRUE(file.write());
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path("")))
    left.push_back(entry.path().filename().string());
  std::vector<std::string> kept = {".settings.ini.bak", running, "settings.ini"};
  std::sort(left.begin(), left.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
}

// A folder that takes no new file: the settings file is named, not a
// temporary that was never made, and the file stays as it was.
TEST(Settings, AFolderThatTakesNoFileIsReportedByTheSettingsFile) {
  TempDir dir;
  const std::string folder = dir.path("config");
  std::filesystem::create_directories(folder);
  const bool root = ::geteuid() == 0;
  if (root && std::system(("mount -t tmpfs -o size=64k gb_settings " + folder + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "cannot mount a tmpfs";
  const std::string path = folder + "/settings.ini";
  {
    std::ofstream(path) << "scale = 2\n";
  }
  if (root) {
    ASSERT_EQ(std::system(("mount -o remount,ro " + folder).c_str()), 0);
  } else {
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
  }
  SettingsFile file(path);
  file.set("scale", "3");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(file.write());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("gravelbouncer: " + path + ": not saved (", 0), 0u) << err;
  EXPECT_EQ(read_file(path), "scale = 2\n");
  if (root) EXPECT_EQ(std::system(("umount " + folder).c_str()), 0);
  else std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

// The user may keep the file private: the new file that replaces it keeps
// the old one's permission bits.
TEST(Settings, TheWriteBackKeepsTheFilesPermissions) {
  for (const auto mode : {std::filesystem::perms(0600), std::filesystem::perms(0640)}) {
    TempDir dir;
    const std::string path = dir.write("settings.ini", "scale = 2\n");
    std::filesystem::permissions(path, mode);
    SettingsFile file(path);
    file.set("scale", "3");
    ASSERT_TRUE(file.write());
    EXPECT_EQ(std::filesystem::status(path).permissions(), mode);
  }
}

TEST(Settings, ThePathFollowsXdgConfigHomeThenHome) {
  const char* saved_xdg = std::getenv("XDG_CONFIG_HOME");
  const char* saved_home = std::getenv("HOME");
  const std::string xdg = saved_xdg ? saved_xdg : "";
  const std::string home = saved_home ? saved_home : "";
  ::setenv("XDG_CONFIG_HOME", "/x/config", 1);
  ::setenv("HOME", "/h", 1);
  EXPECT_EQ(settings_path(), "/x/config/gravelbouncer/settings.ini");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(settings_path(), "/h/.config/gravelbouncer/settings.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(settings_path(), "/h/.config/gravelbouncer/settings.ini");
  ::unsetenv("HOME");
  EXPECT_EQ(settings_path(), "");
  if (saved_xdg) ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  if (saved_home) ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace gb::app
