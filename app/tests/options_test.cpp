// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/options.h"
#include "app/option_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/user_folders.h"

namespace gb::app {
namespace {

// Feeds argument lists to parse_command_line and checks the CommandLine that comes back, without
// starting the program. This helper puts the program's name in front, as argv[0], so each test
// lists just the arguments. A result either holds options to run with or, for a refused line and
// for help and version, none but an exit status, which exit_code turns into a number. Tests
// therefore check that the options are there before reading them, and capture standard error or
// output around the parse where the message matters. Two tests tie the parser to option_table and
// to the text of --help.
CommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "gravelbouncer");
  return parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, HeadlessRunTakesEveryOption) {
  // The clock and the fps are the highest values accepted and differ from the defaults, so a value
  // that was dropped would show.
  const CommandLine line = parse({"--headless", "--passes", "500", "--keys", "k.txt", "--clock",
                                  "23:59:59.99", "--fps", "1000", "--trace", "-", "--frames", "f",
                                  "--screenshot", "s.png", "--record", "r.txt"});
  // Must be an ASSERT: reading an empty optional in the next line would be undefined.
  ASSERT_TRUE(line.options);
  const Options& o = *line.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.passes, 500);
  EXPECT_EQ(o.keys, "k.txt");
  EXPECT_EQ(o.clock.hours, 23);
  EXPECT_EQ(o.clock.minutes, 59);
  EXPECT_EQ(o.clock.seconds, 59);
  EXPECT_EQ(o.clock.hundredths, 99);
  EXPECT_EQ(o.fps, 1000);
  EXPECT_EQ(o.trace, "-");
  EXPECT_EQ(o.frames, "f");
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.record, "r.txt");
}

TEST(CommandLine, DefaultsAreTheWindowsAndNoon) {
  const CommandLine line = parse({"--headless", "--passes", "1"});
  ASSERT_TRUE(line.options);
  EXPECT_EQ(line.options->fps, 60);
  EXPECT_EQ(line.options->clock.hours, 12);
  // One sum stands for three checks: it is 0 when each part is 0, since none of them is negative.
  EXPECT_EQ(line.options->clock.minutes + line.options->clock.seconds + line.options->clock.hundredths, 0);

  const CommandLine window = parse(
      {"--scale", "3", "--square-pixels", "--volume", "0.5", "--no-sound", "--scaling", "nearest"});
  ASSERT_TRUE(window.options);
  EXPECT_FALSE(window.options->headless);
  // The number of passes is itself optional, and a window run without --passes leaves it unset.
  EXPECT_FALSE(window.options->passes);
  EXPECT_EQ(window.options->scale, 3);
  EXPECT_TRUE(window.options->square_pixels);
  EXPECT_FLOAT_EQ(window.options->volume, 0.5f);
  EXPECT_TRUE(window.options->no_sound);
  EXPECT_EQ(window.options->scaling, host::Scaling::nearest);
  EXPECT_EQ(parse({"--scaling", "sharp"}).options->scaling, host::Scaling::sharp);
  EXPECT_EQ(parse({}).options->scaling, host::Scaling::automatic);  // the window decides by its renderer
}

TEST(CommandLine, BadCommandLinesEndWithStatus2) {
  // Most rows break one rule in an otherwise good line, so the refusal has one cause. In the clock
  // rows, 24 hours and 60 minutes are one too many, "12:00:00" has no hundredths and "1:00:00.00"
  // has a one-digit hour.
  const std::vector<std::vector<const char*>> bad = {
      {"--headless", "--passes", "0"},
      {"--headless", "--passes", "-3"},
      {"--headless", "--passes", "ten"},
      {"--headless", "--passes", "5", "--fps", "0"},
      {"--headless", "--passes", "5", "--fps", "1001"},
      {"--headless", "--passes", "5", "--clock", "24:00:00.00"},
      {"--headless", "--passes", "5", "--clock", "12:60:00.00"},
      {"--headless", "--passes", "5", "--clock", "12:00:00"},
      {"--headless", "--passes", "5", "--clock", "1:00:00.00"},
      {"--headless", "--passes", "5", "--scale", "2"},  // a window option
      {"--headless", "--passes", "5", "--mute"},
      {"--headless", "--passes", "5", "--verbose"},
      {"--clock", "12:00:00.00"},  // the window has no virtual clock
      {"--volume", "1.5"},
      {"--scaling", "linear"},
      {"--headless", "--passes", "5", "--scaling", "sharp"},
      {"--headless", "--passes", "5", "--frames-list", "l.ffconcat"},  // no frames to list
      {"--frames", "f", "--frames-list", "l.ffconcat"},  // the window has no virtual clock
      {"--no-such-option"},
      {"stray"},
      {"--speaker", "\x1b[2Jx"},  // an escape sequence in a value
      {"\x1b]0;owned\x07"},
  };
  for (const auto& args : bad) {
    // Captured for each line separately, so that a silent refusal cannot hide behind an earlier
    // message.
    testing::internal::CaptureStderr();
    const CommandLine line = parse(args);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(line.options) << args[0];
    EXPECT_EQ(exit_code(line.exit_status), 2) << args[0];
    EXPECT_FALSE(err.empty()) << args[0];
    // What a value holds never reaches the terminal as it is.
    EXPECT_EQ(std::count_if(err.begin(), err.end(), [](char c) { return c != '\n' && (c < 0x20 || c == 0x7F); }), 0)
        << err;
  }
}

TEST(CommandLine, NumbersAreDecimalDigitsOnly) {
  const CommandLine leading_zeros = parse({"--headless", "--passes", "010", "--fps", "060"});
  ASSERT_TRUE(leading_zeros.options);
  EXPECT_EQ(leading_zeros.options->passes, 10);  // not octal 8
  EXPECT_EQ(leading_zeros.options->fps, 60);
  // This is 2^63 - 1, the largest signed 64-bit number. One more, in the table below, must be
  // refused as out of range and not wrap to a negative count or be cut to the limit.
  const CommandLine largest = parse({"--headless", "--passes", "9223372036854775807"});
  ASSERT_TRUE(largest.options);
  EXPECT_EQ(largest.options->passes, 9223372036854775807);

  // The reasons keep two refusals apart: text that is no number, and a number outside the range.
  // "-3" and the 23-digit number are well formed, so they must get the second. " 5", "inf" and
  // "0x1p-2" are forms that the C library's strtol and strtod accept, and NaN compares false with
  // both bounds, so a plain `v < 0 || v > 1` would let it pass.
  const struct {
    std::vector<const char*> args;
    const char* reason;
  } bad[] = {
      {{"--headless", "--passes", "0x10"}, "--passes: '0x10' is not a whole decimal number"},
      {{"--headless", "--passes", "1e3"}, "--passes: '1e3' is not a whole decimal number"},
      {{"--headless", "--passes", " 5"}, "--passes: ' 5' is not a whole decimal number"},
      {{"--headless", "--passes", "9223372036854775808"},
       "--passes: '9223372036854775808' is not in range 1..9223372036854775807"},
      {{"--headless", "--passes", "99999999999999999999999"}, "is not in range"},
      {{"--headless", "--passes", "-3"}, "--passes: '-3' is not in range"},
      {{"--headless", "--passes", "5", "--fps", "0x3C"}, "--fps: '0x3C' is not a whole decimal number"},
      {{"--scale", "010x"}, "--scale: '010x' is not a whole decimal number"},
      {{"--volume", "nan"}, "--volume: 'nan' is not a decimal number"},
      {{"--volume", "-nan"}, "--volume: '-nan' is not a decimal number"},
      {{"--volume", "inf"}, "--volume: 'inf' is not a decimal number"},
      {{"--volume", "0x1p-2"}, "--volume: '0x1p-2' is not a decimal number"},
      {{"--volume", "abc"}, "--volume: 'abc' is not a decimal number"},
      {{"--volume", "1.0001"}, "--volume: '1.0001' is not in range 0..1"},
  };
  for (const auto& c : bad) {
    testing::internal::CaptureStderr();
    const CommandLine line = parse(c.args);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(line.options) << c.reason;
    EXPECT_EQ(exit_code(line.exit_status), 2) << c.reason;
    // A search, not an equality, because the message may have more text around the reason.
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

TEST(CommandLine, HelpAndVersionEndWithStatus0OnStandardOutput) {
  testing::internal::CaptureStdout();
  const CommandLine version = parse({"--version"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "gravelbouncer 1.0.0\n");
  // Status 0 comes without options here, so a caller must decide by the options, not by the
  // status, whether there is a run to start.
  EXPECT_FALSE(version.options);
  EXPECT_EQ(exit_code(version.exit_status), 0);

  testing::internal::CaptureStdout();
  const CommandLine help = parse({"--help"});
  const std::string text = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(help.options);
  EXPECT_EQ(exit_code(help.exit_status), 0);
  // Each text may stand anywhere in the help. The list of settings is one string, so its order and
  // its commas count too, and it must not be broken over two lines.
  for (const char* option : {"--headless", "--passes", "--keys", "--clock", "--fps", "--trace",
                             "--frames", "--screenshot", "--record", "--scale", "--volume",
                             // the controls and the settings file
                             "Alt+Enter", "Esc again", host::settings_file_words,
                             "scale, square-pixels, fullscreen, scaling, mute, no-sound, volume, speaker",
                             // every exit status
                             "0 after QUIT", "1 after", "2 after", "255"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
}

// Each option that takes a value is shown in --help as its name and the word
// for the value, then the description: nothing of CLI11's own (a range, the
// set of choices) stands between them.
TEST(CommandLine, HelpShowsEachValueAsItsWordAlone) {
  testing::internal::CaptureStdout();
  parse({"--help"});
  const std::string text = testing::internal::GetCapturedStdout();
  for (const char* shown : {"--scale N", "--scaling sharp|nearest", "--keys FILE", "--record FILE",
                            "--passes N", "--fps R", "--trace FILE", "--frames DIR",
                            "--screenshot FILE", "--volume V", "--speaker pc|clean", "--wav FILE",
                            "--clock HH:MM:SS.cc", "--frames-list FILE"}) {
    // The newline and two blanks tie the match to the start of an option's row, so a mention
    // inside a description does not count.
    const std::string line = "\n  " + std::string(shown);
    const auto at = text.find(line);
    ASSERT_NE(at, std::string::npos) << shown;
    // Two blanks must follow the word for the value; an addition such as a range would come after
    // a single blank and fail. On failure the whole row is printed.
    EXPECT_EQ(text.substr(at + line.size(), 2), "  ") << text.substr(at + 1, text.find('\n', at + 1) - at - 1);
  }
}

// What the table tells --help and the manual page is what the parser does:
// a default given as a value changes nothing, and each choice has a meaning
// of its own.
TEST(CommandLine, TheTablesDefaultsAndChoicesAreThoseOfTheParser) {
  for (const OptionSpec& option : option_table) {
    const bool headless = option.use == OptionUse::headless;
    std::vector<const char*> base;
    // A headless option is refused without --headless, and a headless run needs its passes, so
    // these go in front. The other uses are tried on the window's command line, which may be
    // empty.
    if (headless) base = {"--headless", "--passes", "1"};
    const CommandLine plain = parse(base);
    ASSERT_TRUE(plain.options);
    // `args` holds bare pointers into `flag` and `value`, so both strings must outlive the parse.
    const std::string flag = "--" + std::string(option.name);
    const std::string value(option.default_text);
    // The scale's default is no number, and a window that is not asked scales
    // sharp only where the graphics hardware does it.
    if (!value.empty() && option.name != "scale" && option.name != "scaling") {
      std::vector<const char*> args = base;
      args.insert(args.end(), {flag.c_str(), value.c_str()});
      const CommandLine given = parse(args);
      ASSERT_TRUE(given.options) << flag << " " << value;
      // Compares the whole Options, so a default that also changed some other member would be
      // noticed.
      EXPECT_EQ(*given.options, *plain.options) << flag << " " << value;
    }
    if (option.kind != OptionKind::choice) continue;
    std::vector<Options> meanings;
    // Takes the names off the front one by one. From "sharp|nearest" the first round takes "sharp"
    // and removes 6 characters, the second takes "nearest" and empties the rest.
    for (std::string_view rest = option.choices; !rest.empty();) {
      // Copied into a string because a string_view into the list has no terminating null, which
      // the argument needs.
      const std::string name(rest.substr(0, rest.find('|')));
      // The last name has no bar after it, so size + 1 would be one too many: 8 of 7 characters
      // for "nearest". Removing more than there is would be undefined, hence the min.
      rest.remove_prefix(std::min(rest.size(), name.size() + 1));
      std::vector<const char*> args = base;
      args.insert(args.end(), {flag.c_str(), name.c_str()});
      const CommandLine given = parse(args);
      ASSERT_TRUE(given.options) << flag << " " << name;
      // No earlier choice may have given equal options; two names for one meaning would fail here.
      EXPECT_EQ(std::count(meanings.begin(), meanings.end(), *given.options), 0) << flag << " " << name;
      meanings.push_back(*given.options);
    }
    // Catches an empty list too, for which the loop above would check nothing.
    EXPECT_GE(meanings.size(), 2u) << flag;
  }
}

TEST(TimeOfDay, TwoDigitsEachWithinTheDay) {
  EXPECT_TRUE(parse_time_of_day("00:00:00.00"));
  // The parts 08 and 09 are not valid octal, so reading a leading zero as a sign of base 8 would
  // fail here.
  const auto t = parse_time_of_day("07:08:09.05");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->hours, 7);
  EXPECT_EQ(t->minutes, 8);
  EXPECT_EQ(t->seconds, 9);
  EXPECT_EQ(t->hundredths, 5);
  // The form is fixed to the character: one hundredths digit too few or too many, another
  // separator, a letter or a leading blank is refused, and so is second 60.
  for (const char* bad : {"", "12:00:00.0", "12:00:00.000", "12-00-00.00", "12:00:60.00",
                          "a2:00:00.00", "12:00:00,00", " 12:00:00.00"})
    EXPECT_FALSE(parse_time_of_day(bad)) << bad;
}

}  // namespace
}  // namespace gb::app
