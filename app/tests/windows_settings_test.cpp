// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file of a Windows user: in %APPDATA%, written back over the
// file that is there (which the C runtime's rename would refuse).  Only the
// first test looks at the user's own folder; the writes go to a folder of
// each test's own, as ctest runs these side by side.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <process.h>

#include "app/settings.h"
#include "host/replace_file.h"
#include "testing/temp_dir.h"

namespace gb::app {
namespace {

using test_support::TempDir;

TEST(WindowsSettings, LiveInTheRoamingApplicationDataFolder) {
  const char* appdata = std::getenv("APPDATA");
  ASSERT_NE(appdata, nullptr);
  EXPECT_EQ(std::filesystem::path(settings_path()),
            std::filesystem::path(appdata) / "gravelbouncer" / "settings.ini");
}

TEST(WindowsSettings, ARoundTripReplacesTheFileThatIsThere) {
  const TempDir dir;
  const std::string path = dir.path("gravelbouncer/settings.ini");
  for (const char* scale : {"2", "3"}) {
    SettingsFile file(path);
    file.set("scale", scale);
    ASSERT_TRUE(file.write()) << "writing scale " << scale;
  }
  const SettingsFile read(path);
  EXPECT_EQ(read.lines(), std::vector<std::string>{"scale = 3"});
}

// Another run reading the file, or a virus scanner looking at it, holds it
// open for a moment, and Windows refuses to replace a file that is open:
// the write-back waits that moment out rather than lose the player's choice.
TEST(WindowsSettings, AFileHeldOpenForAMomentIsStillReplaced) {
  const TempDir dir;
  const std::string path = dir.write("settings.ini", "scale = 2\n");
  const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    CloseHandle(held);
  });
  SettingsFile file(path);
  file.set("scale", "3");
  const bool written = file.write();
  release.join();
  ASSERT_TRUE(written);
  EXPECT_EQ(SettingsFile(path).lines(), std::vector<std::string>{"scale = 3"});
}

// A write-back killed on the way leaves its temporary, named after its
// process; the next write-back removes it once that process has ended, and
// leaves every other name alone.
TEST(WindowsSettings, TheWriteBackRemovesTheTemporariesOfEndedRuns) {
  const TempDir dir;
  const std::filesystem::path ended = dir.write(".settings.ini.999999999", "scale = 4\n");  // names no process
  const std::filesystem::path other = dir.write(".settings.ini.bak", "scale = 6\n");
  EXPECT_FALSE(host::process_has_ended(_getpid()));
  EXPECT_TRUE(host::process_has_ended(999999999));
  SettingsFile file(dir.path("settings.ini"));
  file.set("scale", "3");
  ASSERT_TRUE(file.write());
  EXPECT_FALSE(std::filesystem::exists(ended));
  EXPECT_TRUE(std::filesystem::exists(other));
}

}  // namespace
}  // namespace gb::app
