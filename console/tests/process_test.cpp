// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <cfenv>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/extended.h"
#include "console/rounding.h"
#include "console/process.h"
#include "console/ports/quit.h"
#include "console/ports/terminal.h"

namespace gb::console {
namespace {

// Everything the runtime does, in order: bytes written, the key wait and the
// shutdown steps, so that one list shows the order of shutdown.
struct Log {
  // Neighbouring writes share one entry here, while output keeps their bytes joined in order.
  std::vector<std::string> events;
  std::string output;
};

struct FakeTerminal final : ports::Terminal {
  explicit FakeTerminal(Log& log) : log(log) {}
  void write(std::string_view bytes) override {
    log.output += bytes;
    // A message may reach the terminal in several pieces. Folding neighbouring writes into one
    // entry keeps the expected lists independent of that; another event in between starts a new
    // entry.
    if (log.events.empty() || log.events.back() != "write") log.events.push_back("write");
  }
  bool input_is_console() override { return input_console; }
  bool output_is_console() override { return output_console; }
  void wait_key() override { log.events.push_back("wait_key"); }

  Log& log;
  // With both flags true the prompt appears unless the fixture disallows it; a test clears one to
  // stand for redirected input or output.
  bool input_console = true;
  bool output_console = true;
};

// A runtime with every shutdown slot logging its name.
struct Fixture {
  // The slots capture this, so a fixture must stay where it was built and not be copied or moved.
  explicit Fixture(bool prompt_allowed = true) : terminal(log), runtime(terminal, prompt_allowed) {
    runtime.register_shutdown(ShutdownSlot::outputs_out,
                              [this] { log.events.push_back("outputs_out"); });
    runtime.register_shutdown(ShutdownSlot::sound_off, [this] { log.events.push_back("sound_off"); });
    runtime.register_shutdown(ShutdownSlot::display_back,
                              [this] { log.events.push_back("display_back"); });
    runtime.register_shutdown(ShutdownSlot::input_back,
                              [this] { log.events.push_back("input_back"); });
  }
  int run(const std::function<void()>& program) { return exit_code(runtime.start_runtime(program)); }

  // The order of these members matters: the terminal keeps a reference to the log and the runtime
  // is built on the terminal, so the log must come first and be destroyed last.
  Log log;
  FakeTerminal terminal;
  Runtime runtime;
};

using Events = std::vector<std::string>;

const Events without_prompt = {"outputs_out", "sound_off", "display_back", "input_back"};

// The text goes into the pattern unescaped, so it must hold no regex metacharacters. Used with
// regex_match, the pattern must cover the whole output, which also proves that nothing else was
// written.
std::regex report_of(const std::string& text) {
  return std::regex("\r\n" + text + " in module _XELTLST at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
}

TEST(Runtime, RunTimeErrorReportsThenShutsDownWithThePrompt) {
  Fixture f;
  // 40000 is above 32767, the largest 16-bit integer, so the conversion raises Overflow.
  EXPECT_EQ(f.run([] { (void)round_int(Extended(40000)); }), 1);
  // What outputs hold back is out before the report, which may share their file.
  EXPECT_EQ(f.log.events, (Events{"outputs_out", "write", "outputs_out", "sound_off", "write",
                                  "wait_key", "write", "display_back", "input_back"}));
  const std::string prompt = "\r\nHit any key to return to system\r\n";
  // Stops the test before the unsigned subtraction below could wrap on output shorter than the
  // prompt.
  ASSERT_GT(f.log.output.size(), prompt.size());
  const std::string report = f.log.output.substr(0, f.log.output.size() - prompt.size());
  EXPECT_TRUE(std::regex_match(report, report_of("Overflow"))) << report;
  EXPECT_EQ(f.log.output.substr(report.size()), prompt);
}

TEST(Runtime, PromptOnlyWhenAllowedAndBothEndsAreTheConsole) {
  struct Case {
    bool allowed, input_console, output_console;
  };
  // Each case takes away one of the three conditions and leaves the other two, so each is shown to
  // suppress the prompt on its own.
  const Case cases[] = {{false, true, true}, {true, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    Fixture f(c.allowed);
    f.terminal.input_console = c.input_console;
    f.terminal.output_console = c.output_console;
    EXPECT_EQ(f.run([] { raise_error(ErrorCode::illegal_function_call); }), 1);
    EXPECT_EQ(f.log.events, (Events{"outputs_out", "write", "outputs_out", "sound_off",
                                    "display_back", "input_back"}));
    EXPECT_TRUE(std::regex_match(f.log.output, report_of("Illegal function call")))
        << f.log.output;
  }
}

TEST(Runtime, OrderlyEndsShutDownQuietlyWithStatusZero) {
  // The three orderly ends: returning, end_program, and a quit request thrown from inside the
  // program.
  const std::function<void()> programs[] = {
      [] {}, [] { end_program(); }, [] { throw ports::QuitRequest{}; }};
  for (const auto& program : programs) {
    Fixture f;
    EXPECT_EQ(f.run(program), 0);
    EXPECT_EQ(f.log.events, without_prompt);
    EXPECT_EQ(f.log.output, "");
  }
}

TEST(Runtime, EmptySlotsDoNothing) {
  Log log;
  FakeTerminal terminal(log);
  Runtime runtime(terminal, true);
  // The other slots stay empty. With no slot event between them, the report and the start of the
  // prompt fold into a single write, so the list opens with one write before the key wait.
  runtime.register_shutdown(ShutdownSlot::input_back, [&] { log.events.push_back("input_back"); });
  EXPECT_EQ(exit_code(runtime.start_runtime([] { raise_error(ErrorCode::overflow); })), 1);
  EXPECT_EQ(log.events, (Events{"write", "wait_key", "write", "input_back"}));
}

TEST(Runtime, ErrorNumbersWithoutTextAreUnprintable) {
  for (const int number : {0, 200, 255}) {
    Fixture f(false);
    EXPECT_EQ(f.run([number] { raise_error(number); }), 1);
    EXPECT_TRUE(std::regex_match(f.log.output, report_of("Unprintable error"))) << number;
  }
  // A plain number that has a text still finds it, so the fallback above depends on the number and
  // not on how the error was raised.
  Fixture f(false);
  f.run([] { raise_error(11); });
  EXPECT_TRUE(std::regex_match(f.log.output, report_of("Division by zero"))) << f.log.output;
}

TEST(Runtime, TheAddressIsFixedForACallSite) {
  const auto address_of = [](const std::function<void()>& program) {
    Fixture f(false);
    f.run(program);
    // The output ends in an address such as 01AB:23CD, nine characters, and then CR LF, so the
    // address starts 11 from the end.
    return f.log.output.substr(f.log.output.size() - 11, 9);
  };
  // The two bodies are alike but are separate call sites, so a differing address can only come
  // from the place of the call. Each run uses a new fixture, so a repeated address does not rest
  // on kept state.
  const auto first_site = [] { raise_error(ErrorCode::overflow); };
  const auto second_site = [] { raise_error(ErrorCode::overflow); };
  EXPECT_EQ(address_of(first_site), address_of(first_site));
  EXPECT_NE(address_of(first_site), address_of(second_site));
}

TEST(Runtime, LowLevelAndStartUpFailuresHaveNoPlaceAndNoPrompt) {
  struct Case {
    ErrorCode code;
    const char* output;
    int status;
  };
  // The prompt is allowed and both ends are the console here, so its absence is due to the error
  // codes themselves. The first two end with status 255, the start-up failures with 1.
  const Case cases[] = {
      {ErrorCode::stack_overflow, "\r\nrun-time error R6000\r\n- stack overflow\r\n", 255},
      {ErrorCode::floating_point_not_loaded,
       "\r\nrun-time error R6002\r\n- floating point not loaded\r\n", 255},
      {ErrorCode::requires_dos, "\r\nRequires DOS 2.10 or later\r\n", 1},
      {ErrorCode::startup_out_of_memory, "\r\nOut of memory\r\n", 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_EQ(f.run([&c] { raise_error(c.code); }), c.status);
    EXPECT_EQ(f.log.output, c.output);
    EXPECT_EQ(f.log.events, (Events{"outputs_out", "write", "outputs_out", "sound_off",
                                    "display_back", "input_back"}));
  }
}

TEST(Runtime, StartupFailureGivesTheMessage) {
  Fixture f;
  // Called without start_runtime, so the registered slots must stay unused and no key is awaited.
  const int status = exit_code(f.runtime.startup_failure(ErrorCode::initialization_failed));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(f.log.output, "\r\nError during run-time initialization\r\n");
  EXPECT_EQ(f.log.events, (Events{"write"}));  // nothing was started, nothing to give back
}

// Sets an environment variable for one scope.
struct ScopedEnv {
  // A null value removes the variable, which is a different case from setting it to an empty
  // string. The name is kept as a pointer and must outlive the object.
  ScopedEnv(const char* name, const char* value) : name(name) {
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() { unsetenv(name); }
  const char* name;
};

TEST(Runtime, No87ValueIsEchoedWithoutLeadingSpaces) {
  struct Case {
    const char* value;
    const char* output;
  };
  // Trailing spaces are kept: "  soft math " comes out as "soft math " and a line end. A value of
  // spaces alone gives nothing, not even the line end.
  const Case cases[] = {{nullptr, ""}, {"", ""}, {"   ", ""}, {"  soft math ", "soft math \r\n"},
                        {"x", "x\r\n"}};
  for (const Case& c : cases) {
    const ScopedEnv env("NO87", c.value);
    Fixture f;
    bool ran = false;
    // The comparison runs inside the program, so ran is true only if the whole echo was already
    // out by then.
    EXPECT_EQ(f.run([&] { ran = f.log.output == c.output; }), 0);
    EXPECT_TRUE(ran) << "echo must come before the program: " << f.log.output;
    EXPECT_EQ(f.log.output, c.output);
  }
}

TEST(Runtime, TestHookRaisesBeforeTheProgram) {
  struct Case {
    const char* value;
    bool program_runs;
    int status;
    const char* text;
  };
  // The whole value must be a number, decimal or hexadecimal: 6x, -1 and an empty value are
  // ignored and the program runs normally.
  const Case cases[] = {{"6", false, 1, "\r\nOverflow in "},
                        {"200", false, 1, "\r\nUnprintable error in "},
                        {"0x9A00", false, 255, "\r\nrun-time error R6000"},
                        {"6x", true, 0, ""},
                        {"-1", true, 0, ""},
                        {"", true, 0, ""}};
  for (const Case& c : cases) {
    const ScopedEnv env("GRAVELBOUNCER_TEST_RAISE_ERROR", c.value);
    Fixture f(false);
    bool ran = false;
    EXPECT_EQ(f.run([&] { ran = true; }), c.status) << c.value;
    EXPECT_EQ(ran, c.program_runs) << c.value;
    // Only the start is compared, since an address may follow. An empty text matches any output,
    // so those cases rest on the status and on ran.
    EXPECT_EQ(f.log.output.substr(0, std::string(c.text).size()), c.text) << c.value;
  }
}

TEST(Runtime, OtherExceptionsPassOnAfterShutdown) {
  Fixture f;
  EXPECT_THROW(f.run([] { throw std::runtime_error("frames: disk full"); }), std::runtime_error);
  EXPECT_EQ(f.log.events, without_prompt);
}

TEST(Runtime, TheGameRoundsToNearestWhateverModeItFound) {
  const int found = std::fegetround();
  std::fesetround(FE_UPWARD);
  // Where the request fails the mode is unchanged, so the skip has nothing to restore.
  if (std::fegetround() != FE_UPWARD) GTEST_SKIP() << "this processor rounds to nearest only";
  Fixture f;
  float sum = 0.0f;
  f.run([&] {
    // Volatile keeps the compiler from folding the sum, so it is computed under the mode in force.
    // Floats just above 1 are 2^-23 apart: adding 2^-30 rounds to 1 in nearest mode, but to 1 +
    // 2^-23 upward.
    volatile float one = 1.0f;
    volatile float tiny = 0x1p-30f;
    sum = one + tiny;  // a binary32 step of the processor's own
  });
  // The mode is read before the test restores its own, and both happen ahead of the checks so that
  // a failure cannot leave later tests rounding upward.
  const int after = std::fegetround();
  std::fesetround(found);
  EXPECT_EQ(sum, 1.0f);
  EXPECT_EQ(after, FE_UPWARD);  // given back at the end
}

}  // namespace
}  // namespace gb::console
