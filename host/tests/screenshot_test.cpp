// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "host/screenshot_file.h"
#include "host/tests/png_decode.h"
#include "testing/temp_dir.h"

namespace gb::host {
namespace {

namespace fs = std::filesystem;

// Checks which folder is chosen for pictures, how a screenshot is named, and what save_screenshot
// leaves on disk: pixels, permissions and the folder's contents. The home folder, configuration
// folder and time are passed in as arguments, so the results do not hang on the user's own
// settings or the clock. The listings count on a folder that holds only home at the start. The
// umask, the file size limit and the action for SIGXFSZ belong to the whole process, so the tests
// that change them save the old value first.
class Screenshot : public ::testing::Test {
 protected:
  test_support::TempDir scratch;
  const fs::path& dir = scratch.root();
  // Built from dir, which is built from scratch, so the three have to stay in this order.
  std::string home = (dir / "home").string();
  void SetUp() override { fs::create_directories(dir / "home" / ".config"); }

  void write_user_dirs(const fs::path& config, const std::string& line) {
    fs::create_directories(config);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the caller asks for the folder. The comment and the desktop entry make the reader pass
    // over lines that are not its own.
    std::ofstream(config / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                             << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                             << line << "\n";
  }
  std::set<std::string> files_in(const fs::path& folder) {
    std::set<std::string> names;
    // Lists one level only, folders included, which is why "home" is in each expected set.
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }
};

// Each step changes the home folder and asks again, from the last choice to the first.
TEST_F(Screenshot, PicturesFolderIsTheUsersChoiceThenPicturesThenHere) {
  // SetUp makes only .config, so there is no Pictures folder yet to choose.
  EXPECT_EQ(pictures_folder(home.c_str(), nullptr), ".");
  EXPECT_EQ(pictures_folder(nullptr, nullptr), ".");
  fs::create_directory(dir / "home" / "Pictures");
  EXPECT_EQ(pictures_folder(home.c_str(), nullptr), dir / "home" / "Pictures");
  // The configured folder counts only once it exists.
  write_user_dirs(dir / "home" / ".config", "XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"");
  EXPECT_EQ(pictures_folder(home.c_str(), nullptr), dir / "home" / "Pictures");
  // The file has a backslash before each inner quote and the folder's name has none, so the value
  // must be unescaped as well as have $HOME expanded.
  fs::create_directory(dir / "home" / "My \"Shots\"");
  EXPECT_EQ(pictures_folder(home.c_str(), nullptr), dir / "home" / "My \"Shots\"");
  // XDG_CONFIG_HOME moves the configuration; an absolute path is taken as it is.
  write_user_dirs(dir / "config", "XDG_PICTURES_DIR=\"" + dir.string() + "\"");
  EXPECT_EQ(pictures_folder(home.c_str(), (dir / "config").c_str()), dir);
  // An empty configuration folder gives the same answer as null: the file in the home's .config
  // counts again.
  EXPECT_EQ(pictures_folder(home.c_str(), ""), dir / "home" / "My \"Shots\"");
}

TEST_F(Screenshot, NamesCarryTheLocalTimeAndASuffixForLaterOnes) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so month 0 comes out as 01 in the name.
  t.tm_year = 2026 - 1900, t.tm_mon = 0, t.tm_mday = 2, t.tm_hour = 3, t.tm_min = 4, t.tm_sec = 5;
  EXPECT_EQ(screenshot_name(t, 1), "gravelbouncer-20260102-030405.png");
  EXPECT_EQ(screenshot_name(t, 2), "gravelbouncer-20260102-030405-2.png");
}

std::array<std::uint8_t, ports::page_pixels> test_page() {
  std::array<std::uint8_t, ports::page_pixels> page{};
  for (int i = 0; i < ports::page_pixels; ++i) {
    // Each row starts three colours on from the last, so a shifted or repeated row shows: row 0
    // starts at 0, row 1 at 2243 % 16 = 3.
    page[i] = static_cast<std::uint8_t>((i * 7 + i / ports::page_width * 3) % 16);
  }
  return page;
}

TEST_F(Screenshot, EveryPagePixelIsAWholeBlockAndNoNameIsTakenTwice) {
  const auto page = test_page();
  std::tm t{};
  t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 24, t.tm_hour = 9;
  const mode_t saved_mask = ::umask(022);
  struct Case {
    bool square_pixels;
    unsigned height;
    int down;
    const char* name;
  };
  // Both cases use the same folder and time, so the second finds its name taken and gets -2; their
  // order matters. The 200 rows become 1200 at 6 lines each, or 1000 at 5.
  for (const Case c : {Case{false, 1200, 6, "gravelbouncer-20261224-090000.png"},
                       Case{true, 1000, 5, "gravelbouncer-20261224-090000-2.png"}}) {
    const fs::path path = save_screenshot(page, c.square_pixels, dir, t);
    EXPECT_EQ(path, dir / c.name);
    const Decoded d = read_png(path);
    ASSERT_EQ(d.width, 1600u);
    ASSERT_EQ(d.height, c.height);
    int wrong = 0;
    for (unsigned y = 0; y < d.height; ++y) {
      for (unsigned x = 0; x < d.width; ++x) {
        // Maps each picture pixel back to its page pixel: at 6 lines a row, x 1599 and y 1199 give
        // column 319 of row 199, the last one. Counting gives one message instead of up to
        // 1,920,000.
        wrong += d.pixels[y * d.width + x] != page[(y / c.down) * ports::page_width + x / 5];
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
  // The whole listing is compared, so a temporary file left behind fails too.
  EXPECT_EQ(files_in(dir), (std::set<std::string>{"home", "gravelbouncer-20261224-090000.png",
                                                  "gravelbouncer-20261224-090000-2.png"}));
  // Not private as a temporary file starts: the user's umask decides.
  EXPECT_EQ(fs::status(dir / "gravelbouncer-20261224-090000.png").permissions(),
            fs::perms(0644));
  ::umask(saved_mask);
}

// A stricter umask than the usual 022 makes a stricter file.
TEST_F(Screenshot, TheFilesModeFollowsTheUmask) {
  const auto page = test_page();
  std::tm t{};
  t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 25;
  struct Case {
    mode_t umask;
    fs::perms mode;
  };
  // The modes are 0666 without the umask's bits: 027 leaves 0640 and 077 leaves 0600.
  for (const Case c : {Case{027, fs::perms(0640)}, Case{077, fs::perms(0600)}}) {
    const mode_t saved_mask = ::umask(c.umask);
    // The time is the same in both rounds, so the second file has another name; the check uses the
    // path returned.
    const fs::path path = save_screenshot(page, false, dir, t);
    ::umask(saved_mask);
    EXPECT_EQ(fs::status(path).permissions(), c.mode) << std::oct << c.umask;
  }
}

TEST_F(Screenshot, AFailedWriteNamesTheFileAndLeavesNothing) {
  const auto page = test_page();
  try {
    save_screenshot(page, false, dir / "missing", std::tm{});
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find((dir / "missing").string()), std::string::npos) << e.what();
  }
  // A file system that fills up part way through the picture.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Writing past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
  // write fail with EFBIG instead.
  const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without privileges.
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(save_screenshot(page, false, dir, std::tm{}), std::runtime_error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_handler);
  // Neither failure may leave a partial picture, a temporary file or the folder "missing".
  EXPECT_EQ(files_in(dir), std::set<std::string>{"home"});
}

}  // namespace
}  // namespace gb::host
