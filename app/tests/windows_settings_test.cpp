// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file of a Windows user: in %APPDATA%, written back over the
// file that is there (which the C runtime's rename would refuse).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <process.h>

#include <fstream>

#include "app/settings.h"
#include "host/replace_file.h"

namespace gb::app {
namespace {

TEST(WindowsSettings, LiveInTheRoamingApplicationDataFolder) {
  const char* appdata = std::getenv("APPDATA");
  ASSERT_NE(appdata, nullptr);
  EXPECT_EQ(std::filesystem::path(settings_path()),
            std::filesystem::path(appdata) / "gravelbouncer" / "settings.ini");
}

TEST(WindowsSettings, ARoundTripReplacesTheFileThatIsThere) {
  const std::string path = settings_path();
  std::filesystem::remove(path);
  for (const char* scale : {"2", "3"}) {
    SettingsFile file(path);
    file.set("scale", scale);
    ASSERT_TRUE(file.write()) << "writing scale " << scale;
  }
  const SettingsFile read(path);
  EXPECT_EQ(read.lines(), std::vector<std::string>{"scale = 3"});
  std::filesystem::remove(path);
}

// A write-back killed on the way leaves its temporary, named after its
// process; the next write-back removes it once that process has ended, and
// leaves every other name alone.
TEST(WindowsSettings, TheWriteBackRemovesTheTemporariesOfEndedRuns) {
  const std::filesystem::path path = settings_path();
  const std::filesystem::path folder = path.parent_path();
  std::filesystem::create_directories(folder);
  const std::filesystem::path ended = folder / ".settings.ini.999999999";  // names no process
  const std::filesystem::path other = folder / ".settings.ini.bak";
  std::ofstream(ended) << "scale = 4\n";
  std::ofstream(other) << "scale = 6\n";
  EXPECT_FALSE(host::process_has_ended(_getpid()));
  EXPECT_TRUE(host::process_has_ended(999999999));
  SettingsFile file(path.string());
  file.set("scale", "3");
  ASSERT_TRUE(file.write());
  EXPECT_FALSE(std::filesystem::exists(ended));
  EXPECT_TRUE(std::filesystem::exists(other));
  std::filesystem::remove(other);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace gb::app
