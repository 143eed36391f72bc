// SPDX-License-Identifier: GPL-2.0-or-later
// The music language, the queue's entries and its waiting rules.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/events.h"
#include "console/process.h"
#include "console/music.h"
#include "host/virtual_clock.h"

namespace gb::console {
namespace {

// Every appended entry, in order.
struct EntryLog final : Events {
  std::vector<SoundEntry> entries;
  void sound_queued(const SoundEntry& entry) override { entries.push_back(entry); }
};

// A tick source that ticks only when told to (or when the caller waits).
struct ManualTicks final : ports::TickSource {
  ports::TickSink* sink = nullptr;
  int waits = 0;
  void start(ports::TickSink& s) override { sink = &s; }
  void stop() override { sink = nullptr; }
  void wait_tick() override {
    ++waits;
    tick();
  }
  void tick() {
    if (sink != nullptr) sink->tick();
  }
};

// What the player does to the speaker, as "on", "off" and divisors.
struct SpeakerLog final : ports::Speaker {
  std::vector<std::string> calls;
  void gate(bool on) override { calls.push_back(on ? "on" : "off"); }
  void load_divisor(std::uint16_t divisor) override { calls.push_back(std::to_string(divisor)); }
};

constexpr SoundEntry note(std::uint16_t ticks, std::uint16_t divisor) { return {SoundKind::note, ticks, divisor}; }
constexpr SoundEntry gap(std::uint16_t ticks) { return {SoundKind::gap, ticks, 18}; }
constexpr SoundEntry rest(std::uint16_t ticks) { return {SoundKind::note, ticks, 18}; }

std::vector<SoundEntry> pairs(SoundEntry sounding, SoundEntry after, int times) {
  std::vector<SoundEntry> out;
  for (int i = 0; i < times; ++i) {
    out.push_back(sounding);
    out.push_back(after);
  }
  return out;
}

void expect_illegal_function_call(const std::function<void()>& call, const std::string& what) {
  try {
    call();
    ADD_FAILURE() << what << ": no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code, ErrorCode::illegal_function_call) << what;
  }
}

class SoundTest : public ::testing::Test {
 protected:
  host::VirtualClock clock{{12, 0, 0, 0}, 60};
  SpeakerLog speaker;
  EntryLog log;
  Sound sound{clock, speaker, &log};

  std::vector<SoundEntry> queued_by(const std::string& text) {
    log.entries.clear();
    sound.play_music(text);
    return log.entries;
  }
};

struct MusicCase {
  const char* before;  // played first; its entries are not looked at
  const char* text;
  std::vector<SoundEntry> expected;
};

TEST_F(SoundTest, MusicStringsQueueTheirEntries) {
  const std::vector<MusicCase> cases = {
      // The game's cues.
      {"", "mb l40 a", {note(25, 677), gap(3)}},
      {"mb l40 a", "g", {note(25, 760), gap(3)}},
      {"mb",
       "l20 abbbcccc",
       [] {
         auto v = pairs(note(52, 677), gap(7), 1);
         for (auto e : pairs(note(52, 603), gap(7), 3)) v.push_back(e);
         for (auto e : pairs(note(52, 1139), gap(7), 4)) v.push_back(e);
         return v;
       }()},
      // The default length persists from call to call.
      {"mb l20 abbbcccc", "g", {note(52, 760), gap(7)}},
      {"mb l20 abbbcccc mb l40 a", "g", {note(25, 760), gap(3)}},
      // Accidentals: A flat is G sharp (1661 Hz); A sharp 1865 Hz.
      {"mb", "a-", {note(262, 718), gap(37)}},
      {"mb", "g#", {note(262, 718), gap(37)}},
      {"mb", "a+", {note(262, 639), gap(37)}},
      // Octaves clamp at 0 and 6; C0 is 65 Hz and C6 4186 Hz.
      {"mb o6", "> c", {note(262, 285), gap(37)}},
      {"mb o0", "< c", {note(262, 18356), gap(37)}},
      // Rests: N0 and P4 are silent notes without a gap, P0 queues nothing.
      {"mb", "n0", {rest(300)}},
      {"mb", "p4", {rest(300)}},
      {"mb", "p0", {}},
      {"mb", "p0..", {}},
      // N counts semitones from C0 and leaves the octave alone: N34 is 440 Hz.
      {"mb o6", "n34 c", {note(262, 2711), gap(37), note(262, 285), gap(37)}},
      {"mb", "n34;8", {note(130, 2711), gap(18)}},
      // A4 with a dot is 300 units, which legato sounds whole.
      {"mb ml", "a4.", {note(450, 677)}},
      {"mb ms", "a4", {note(225, 677), gap(75)}},
      // At the shortest duration the gap rounds to nothing.
      {"mb t255", "l64 a", {note(6, 677)}},
      // Blanks and tabs anywhere, numbers modulo 256, signs, ";" and five digits.
      {"", "M B\tL 4 0 A", {note(25, 677), gap(3)}},
      {"mb", "l-216 a", {note(25, 677), gap(3)}},
      {"mb", "l296;a", {note(25, 677), gap(3)}},
      {"mb l40", "a00040", {note(25, 677), gap(3)}},
      {"mb l40", "a;a", {note(25, 677), gap(3), note(25, 677), gap(3)}},
  };
  for (const auto& c : cases) {
    Sound fresh{clock, speaker, &log};
    log.entries.clear();
    fresh.play_music(c.before);
    log.entries.clear();
    fresh.play_music(c.text);
    EXPECT_EQ(log.entries, c.expected) << "after \"" << c.before << "\": \"" << c.text << "\"";
  }
}

TEST_F(SoundTest, BadMusicIsAnIllegalFunctionCall) {
  for (const char* text :
       {"b#", "e+", "c-", "f-", "o7", "x", ".", "l", "la", "l0", "l65", "o", "t31", "t", "n85",
        "n", "n10-", "n10+", "p65", "p", "pa", "mx", "m", "a65", "l123456", "l00040a", "l00040;",
        "a-#"}) {
    Sound fresh{clock, speaker, &log};
    expect_illegal_function_call([&] { fresh.play_music(text); }, text);
  }
}

TEST_F(SoundTest, EntriesBeforeAnErrorStayQueued) {
  expect_illegal_function_call([&] { sound.play_music("mb a x"); }, "mb a x");
  EXPECT_EQ(sound.queue().entries_queued(), 2);
}

// A tick source whose player only runs when started: a wait while it is
// stopped could never end, so it fails the test instead of spinning.
struct StrictTicks final : ports::TickSource {
  ports::TickSink* sink = nullptr;
  void start(ports::TickSink& s) override { sink = &s; }
  void stop() override { sink = nullptr; }
  void wait_tick() override {
    if (sink == nullptr) throw std::logic_error("waits for a tick of a stopped player");
    sink->tick();
  }
};

// A string that fails part-way leaves its notes where the next call can wait
// for them: every later call that waits finds the player running.
TEST(SoundPlayer, AStringThatFailsLeavesNothingToSpinOn) {
  const struct {
    const char* failing;
    std::function<void(Sound&)> next;
    const char* what;
  } cases[] = {
      {"mf p4 p4 x", [](Sound& s) { s.play_music(""); }, "an empty foreground string"},
      {"mf p4 p4 x", [](Sound& s) { s.play_music("l8"); }, "a foreground string with no note"},
      {"mf p4 p4 x", [](Sound& s) { s.play_tone(440, Single(1.0f)); }, "a foreground tone"},
  };
  for (const auto& c : cases) {
    StrictTicks ticks;
    SpeakerLog speaker;
    Sound sound{ticks, speaker};
    expect_illegal_function_call([&] { sound.play_music(c.failing); }, c.failing);
    EXPECT_GT(sound.queue().notes_queued(), 0) << c.what;
    EXPECT_NO_THROW(c.next(sound)) << c.what;
    EXPECT_TRUE(sound.queue().running()) << c.what;
  }
}

TEST_F(SoundTest, SettingsPersistAcrossCalls) {
  sound.play_music("mb l40 o5 t200 ms");
  const MusicSettings& s = sound.settings();
  EXPECT_EQ(s.sound_mode, MusicSettings::Mode::background);
  EXPECT_EQ(s.default_length, 40);
  EXPECT_EQ(s.octave, 5);
  EXPECT_EQ(s.tempo, 200);
  EXPECT_EQ(s.articulation, MusicSettings::Articulation::staccato);
}

TEST_F(SoundTest, Tones) {
  sound.play_music("mb");
  struct ToneCase {
    std::int16_t frequency;
    float duration;
    std::vector<SoundEntry> expected;
  };
  const std::vector<ToneCase> cases = {
      {440, 0.1f, {note(3, 2711)}},
      {0, 1.0f, {rest(33)}},
      {37, 1.0f, {note(33, 32248)}},
      {440, 0.02f, {}},  // 0.44 units round to nothing
      {440, 65535.4f, {note(65535, 2711)}},
  };
  for (const auto& c : cases) {
    log.entries.clear();
    sound.play_tone(c.frequency, Single(c.duration));
    EXPECT_EQ(log.entries, c.expected) << c.frequency << " Hz for " << c.duration;
  }
  for (const auto& tone : {std::pair<std::int16_t, float>{30, 1.0f}, {36, 1.0f}, {-440, 1.0f},
                           {440, -1.0f}, {440, 65535.5f}}) {
    expect_illegal_function_call([&] { sound.play_tone(tone.first, Single(tone.second)); },
                                 std::to_string(tone.first) + " Hz for " + std::to_string(tone.second));
  }
}

TEST_F(SoundTest, ToneOfDurationZeroCutsEverythingOff) {
  sound.play_music("mb l20 abbbcccc");
  clock.advance_frame();
  ASSERT_TRUE(sound.queue().running());
  sound.play_tone(30, Single(0.0f));  // the frequency is not even looked at
  EXPECT_FALSE(sound.queue().running());
  EXPECT_EQ(sound.queue().entries_queued(), 0);
  EXPECT_EQ(sound.queue().notes_queued(), 0);
  EXPECT_EQ(sound.queue().ticks_left(), 0);
  EXPECT_EQ(speaker.calls.back(), "off");
}

TEST(SoundPlayer, BounceNoteOnAQuietPlayer) {
  ManualTicks ticks;
  SpeakerLog speaker;
  Sound sound{ticks, speaker};
  sound.play_music("mb l40 a");
  EXPECT_EQ(ticks.waits, 0);  // returned at once
  EXPECT_EQ(speaker.calls, (std::vector<std::string>{"on"}));
  ticks.tick();
  EXPECT_EQ(speaker.calls.back(), "677");
  for (int i = 0; i < 24; ++i) ticks.tick();
  EXPECT_EQ(speaker.calls.back(), "677");
  ticks.tick();  // tick 26: the note has sounded 25 ticks
  EXPECT_EQ(speaker.calls.back(), "18");
  ticks.tick();
  ticks.tick();
  EXPECT_TRUE(sound.queue().running());
  ticks.tick();  // tick 29: the gap is over and the queue is empty
  EXPECT_FALSE(sound.queue().running());
  EXPECT_EQ(speaker.calls, (std::vector<std::string>{"on", "677", "18", "off"}));
}

TEST(SoundPlayer, ATickOnItsWayWhenThePlayerStopsIsIgnored) {
  ManualTicks ticks;
  SpeakerLog speaker;
  Sound sound{ticks, speaker};
  sound.play_music("mb l20 abbbcccc");
  ticks.tick();
  ports::TickSink* late = ticks.sink;  // the tick thread had the sink in hand
  sound.stop_player();
  sound.play_music("mb");  // queues nothing, so the player stays stopped
  late->tick();
  EXPECT_FALSE(sound.queue().running());
  EXPECT_EQ(speaker.calls, (std::vector<std::string>{"on", "677", "off"}));
}

TEST(SoundPlayer, AToneWaitsForRoomInAFullQueue) {
  ManualTicks ticks;
  SpeakerLog speaker;
  Sound sound{ticks, speaker};
  sound.play_music("mb");
  for (int i = 0; i < 38; ++i) sound.play_tone(440, Single(0.1f));
  EXPECT_EQ(ticks.waits, 0);
  EXPECT_EQ(sound.queue().entries_queued(), 38);
  EXPECT_EQ(sound.queue().bytes_used(), 190);
  // The first tick takes the oldest entry and makes room at once.
  sound.play_tone(440, Single(0.1f));
  EXPECT_EQ(ticks.waits, 1);
  EXPECT_EQ(sound.queue().entries_queued(), 38);
  // Now the entry that plays has 3 ticks to go before the next one is taken.
  sound.play_tone(440, Single(0.1f));
  EXPECT_EQ(ticks.waits, 4);
  // A tone too short to sound does not wait, even with the queue full.
  sound.play_tone(440, Single(0.02f));
  EXPECT_EQ(ticks.waits, 4);
}

TEST(SoundPlayer, FullQueueRetriesOnlyTheGapOfAQueuedNote) {
  ManualTicks ticks;
  SpeakerLog speaker;
  EntryLog log;
  Sound sound{ticks, speaker, &log};
  sound.play_music("mb l40");
  for (int i = 0; i < 37; ++i) sound.play_tone(440, Single(0.1f));
  log.entries.clear();
  sound.play_music("a");
  EXPECT_EQ(ticks.waits, 1);
  EXPECT_EQ(log.entries, (std::vector<SoundEntry>{note(25, 677), gap(3)}));
}

TEST(SoundPlayer, MusicStartsThePlayerWhenTheQueueFills) {
  ManualTicks ticks;
  SpeakerLog speaker;
  Sound sound{ticks, speaker};
  // 20 notes make 40 entries: the player must start before the 39th.
  sound.play_music("mb l64 cccccccccccccccccccc");
  EXPECT_TRUE(sound.queue().running());
  EXPECT_EQ(ticks.waits, 1 + 15);  // then the 15-tick note plays out
}

TEST_F(SoundTest, ToneSweepHoldsTheCallerFor362Entries) {
  sound.play_music("mb");
  for (int f = 100; f <= 500; ++f) sound.play_tone(static_cast<std::int16_t>(f), Single(0.1f));
  // One tick for the first entry to be taken, then 3 ticks for each of 362.
  EXPECT_EQ(clock.ticks_delivered(), 1 + 362 * 3);
  EXPECT_EQ(clock.now_units(), clock.ticks_delivered() * clock.tick_period_units());
  const double seconds = static_cast<double>(clock.now_units()) / (1193180.0 * 60);
  EXPECT_NEAR(seconds, 1.866, 0.001);
  EXPECT_EQ(log.entries.size(), 401u);
  // The last 38 tones are still queued, oldest first, across the ring's wrap.
  ASSERT_EQ(sound.queue().entries_queued(), 38);
  EXPECT_EQ(sound.queue().notes_queued(), 38);
  for (int i = 0; i < 38; ++i) {
    EXPECT_EQ(sound.queue().queued_entry(i), note(3, static_cast<std::uint16_t>(1193180 / (463 + i))));
  }
}

TEST_F(SoundTest, EmptyStringInForegroundWaitsForTheQueuedSound) {
  sound.play_music("mf");
  sound.play_tone(440, Single(1.0f));
  sound.play_tone(440, Single(1.0f));
  EXPECT_EQ(clock.ticks_delivered(), 0u);
  ASSERT_TRUE(sound.queue().player_busy());
  sound.play_music("");
  // Busy until the first tone has one tick left of its 33.
  EXPECT_EQ(clock.ticks_delivered(), 33u);
  EXPECT_FALSE(sound.queue().player_busy());
}

TEST_F(SoundTest, StopPlayerCutsOffWhatIsQueued) {
  sound.play_music("mb l20 abbbcccc");
  sound.stop_player();
  EXPECT_EQ(sound.queue().entries_queued(), 0);
  EXPECT_FALSE(sound.queue().running());
  clock.advance_frame();
  EXPECT_EQ(clock.ticks_delivered(), 0u);
}

}  // namespace
}  // namespace gb::console
