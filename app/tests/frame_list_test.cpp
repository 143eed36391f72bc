// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/frame_list.h"

#include <gtest/gtest.h>

#include "app/frames.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gb::app {
namespace {

// The list as written into memory.
std::string list_text(const std::string& list_path, const std::string& frames_dir,
                      void (*play)(FrameList&, host::VirtualClock&)) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&buffer, &size);
  {
    host::VirtualClock clock({12, 0, 0, 0}, 60);
    FrameList list(file, "list", list_path, frames_dir, clock);
    play(list, clock);
  }
  std::fclose(file);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

void one_frame(FrameList& list, host::VirtualClock& clock) {
  clock.advance_frame();
  list.frame_shown(7);
  list.run_ended();
}

// ffmpeg finds a frame from the list's folder; a name it would split is quoted.
TEST(FrameList, NamesEachFrameFromTheListsFolder) {
  const struct {
    const char* list;
    const char* frames;
    const char* line;
  } cases[] = {
      {"list.ffconcat", "frames", "file frames/000007.png\n"},
      {"frames/list.ffconcat", "frames", "file 000007.png\n"},
      {"out/list.ffconcat", "frames/", "file ../frames/000007.png\n"},
      {"-", "a b", "file 'a b/000007.png'\n"},
      {"list", "it's", "file 'it'\\''s/000007.png'\n"},
  };
  for (const auto& c : cases) {
    const std::string text = list_text(c.list, c.frames, one_frame);
    EXPECT_EQ(text, std::string("ffconcat version 1.0\n") + c.line + "option framerate 60\n" +
                        "duration 0.016667\n" + c.line + "option framerate 60\n")
        << c.list << " and " << c.frames;
  }
}

// Ticks delivered before the first frame (the player waited) belong to it:
// the list starts with the sound, at time 0.
TEST(FrameList, TheFirstFrameStartsWithTheSound) {
  struct Sink final : ports::TickSink {
    void tick() override {}
  };
  const std::string text = list_text("list", "f", [](FrameList& list, host::VirtualClock& clock) {
    static Sink sink;
    clock.start(sink);
    for (int i = 0; i < 586; ++i) clock.wait_tick();  // 1.005823 s
    clock.advance_frame();
    list.frame_shown(0);
    clock.advance_frame();
    list.frame_shown(1);
    list.run_ended();
  });
  EXPECT_EQ(text,
            "ffconcat version 1.0\n"
            "file f/000000.png\noption framerate 60\nduration 1.022490\n"
            "file f/000001.png\noption framerate 60\nduration 0.016667\n"
            "file f/000001.png\noption framerate 60\n");
}

// The names that the frames, the list and the check of an old folder share.
TEST(FrameName, SixDigitsAtLeastAndOnlyThoseAreFrames) {
  EXPECT_EQ(FrameName(0).text(), "000000.png");
  EXPECT_EQ(FrameName(1234567).text(), "1234567.png");
  EXPECT_EQ(FrameName(9223372036854775807).text(), "9223372036854775807.png");
  for (const char* name : {"000000.png", "000042.png", "1234567.png"}) EXPECT_TRUE(is_frame_name(name)) << name;
  for (const char* name : {"00000.png", "000000.PNG", "00000a.png", "000000.png.1.partial", "-00001.png", ".png"})
    EXPECT_FALSE(is_frame_name(name)) << name;
}

}  // namespace
}  // namespace gb::app
