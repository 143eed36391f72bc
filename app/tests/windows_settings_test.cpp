// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file of a Windows user: in %APPDATA%, written back over the
// file that is there (which the C runtime's rename would refuse).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/settings.h"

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

}  // namespace
}  // namespace gb::app
