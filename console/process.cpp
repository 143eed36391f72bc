// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/process.h"

#include <cerrno>
#include <cfenv>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "console/ports/quit.h"
#include "console/ports/terminal.h"

namespace gb::console {

namespace {

constexpr std::string_view crlf = "\r\n";
constexpr std::string_view module_name = "_XELTLST";

struct Message {
  ErrorCode code;
  std::string_view text;
};

// Only the texts this program can print; any other code is unprintable.
constexpr std::array<Message, 18> message_table{{
    {ErrorCode::illegal_function_call, "Illegal function call"},
    {ErrorCode::overflow, "Overflow"},
    {ErrorCode::out_of_memory, "Out of memory"},
    {ErrorCode::subscript_out_of_range, "Subscript out of range"},
    {ErrorCode::duplicate_definition, "Duplicate definition"},
    {ErrorCode::division_by_zero, "Division by zero"},
    {ErrorCode::out_of_string_space, "Out of string space"},
    {ErrorCode::unprintable_error, "Unprintable error"},
    {ErrorCode::exit_prompt, "Hit any key to return to system"},
    {ErrorCode::report_in, " in "},
    {ErrorCode::report_module, "module "},
    {ErrorCode::report_at_address, " at address "},
    {ErrorCode::requires_dos, "Requires DOS 2.10 or later"},
    {ErrorCode::initialization_failed, "Error during run-time initialization"},
    {ErrorCode::startup_out_of_memory, "Out of memory"},
    {ErrorCode::stack_overflow, "R6000\r\n- stack overflow\r\n"},
    {ErrorCode::floating_point_not_loaded, "R6002\r\n- floating point not loaded\r\n"},
    {ErrorCode::low_level_prefix, "\r\nrun-time error "},
}};

// Run-time errors are reported with their place and end at the prompt;
// start-up and low-level failures happen before the game could have run.
enum class FailureKind { run_time, start_up, low_level };

FailureKind failure_kind(ErrorCode code) {
  const auto c = static_cast<std::uint16_t>(code);
  if (c < 0x9800) return FailureKind::run_time;
  if (c >= 0x9A00 && c <= 0x9AFF) return FailureKind::low_level;
  return FailureKind::start_up;
}

ExitStatus exit_status(FailureKind kind) {
  return kind == FailureKind::low_level ? ExitStatus::low_level : ExitStatus::failed;
}

// The place of a failing call as two 16-bit halves: a hash of the source
// file's last two path parts (so that it does not depend on where the tree is
// built) and the line.
std::uint16_t file_tag(std::string_view path) {
  const auto last = path.rfind('/');
  if (last != std::string_view::npos && last > 0) {
    const auto before = path.rfind('/', last - 1);
    if (before != std::string_view::npos) path.remove_prefix(before + 1);
  }
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char ch : path) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

void write_hex4(ports::Terminal& terminal, std::uint16_t value) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  const char text[4] = {digits[(value >> 12) & 0xF], digits[(value >> 8) & 0xF],
                        digits[(value >> 4) & 0xF], digits[value & 0xF]};
  terminal.write(std::string_view(text, sizeof text));
}

void write_error_report(ports::Terminal& terminal, const RunTimeError& error) {
  terminal.write(crlf);
  terminal.write(message_text(error.code));
  terminal.write(message_text(ErrorCode::report_in));
  terminal.write(message_text(ErrorCode::report_module));
  terminal.write(module_name);
  terminal.write(message_text(ErrorCode::report_at_address));
  write_hex4(terminal, error.segment);
  terminal.write(":");
  write_hex4(terminal, error.offset);
  terminal.write(crlf);
}

void write_failure(ports::Terminal& terminal, const RunTimeError& error) {
  switch (failure_kind(error.code)) {
    case FailureKind::run_time:
      write_error_report(terminal, error);
      return;
    case FailureKind::low_level:
      terminal.write(message_text(ErrorCode::low_level_prefix));
      terminal.write(message_text(error.code));
      return;
    case FailureKind::start_up:
      terminal.write(crlf);
      terminal.write(message_text(error.code));
      terminal.write(crlf);
      return;
  }
}

// The extended arithmetic is done in integers, but the binary32 steps that
// the processor does itself (an integer made a Single, a pixel coordinate
// rounded) follow its rounding mode: hold it at nearest for the whole run and
// give back what the process had when the run ends.
class NumberUnit {
 public:
  NumberUnit() {
    std::fegetenv(&saved_);
    std::fesetround(FE_TONEAREST);
  }
  NumberUnit(const NumberUnit&) = delete;
  NumberUnit& operator=(const NumberUnit&) = delete;
  ~NumberUnit() { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

// NO87 once chose software arithmetic over the coprocessor; the results are
// the same either way, but its value is still echoed as the user expects.
void echo_no87(ports::Terminal& terminal) {
  const char* value = std::getenv("NO87");
  if (value == nullptr) return;
  while (*value == ' ') ++value;
  if (*value == '\0') return;
  terminal.write(value);
  terminal.write(crlf);
}

// Test hook: GRAVELBOUNCER_TEST_RAISE_ERROR=<n> (decimal, or hexadecimal with
// 0x) raises error n just before the program runs, so that tests of the
// built program can see a real error report and exit status.  A value that is
// not a whole number in 0..FFFF hex is ignored.
void raise_test_error() {
  const char* value = std::getenv("GRAVELBOUNCER_TEST_RAISE_ERROR");
  if (value == nullptr || *value == '\0') return;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(value, &end, 0);
  if (errno != 0 || *end != '\0' || n < 0 || n > 0xFFFF) return;
  raise_error(static_cast<int>(n));
}

}  // namespace

std::string_view message_text(ErrorCode code) {
  for (const Message& message : message_table) {
    if (message.code == code) return message.text;
  }
  return message_text(ErrorCode::unprintable_error);
}

void raise_error(ErrorCode code, SourceLocation site) {
  throw RunTimeError{code, file_tag(site.file_name()), static_cast<std::uint16_t>(site.line())};
}

void raise_error(int error_number, SourceLocation site) {
  const int code = error_number >= 0 && error_number < 256 ? 0x1000 + error_number : error_number;
  raise_error(static_cast<ErrorCode>(code & 0xFFFF), site);
}

void end_program() { throw ProgramEnd{ExitStatus::ok}; }

Runtime::Runtime(ports::Terminal& terminal, bool exit_prompt_allowed)
    : terminal_(terminal), exit_prompt_allowed_(exit_prompt_allowed) {}

void Runtime::register_shutdown(ShutdownSlot slot, std::function<void()> step) {
  slots_[static_cast<std::size_t>(slot)] = std::move(step);
}

ExitStatus Runtime::start_runtime(const std::function<void()>& program) {
  const NumberUnit number_unit;
  echo_no87(terminal_);
  try {
    raise_test_error();
    program();
  } catch (const RunTimeError& error) {
    return report_failure(error);
  } catch (const ProgramEnd& end) {
    shutdown(false);
    return end.exit_status;
  } catch (const ports::QuitRequest&) {
    shutdown(false);
    return ExitStatus::ok;
  } catch (...) {
    shutdown(false);
    throw;
  }
  shutdown(false);
  return ExitStatus::ok;
}

ExitStatus Runtime::startup_failure(ErrorCode code) {
  write_failure(terminal_, RunTimeError{code, 0, 0});
  return exit_status(failure_kind(code));
}

ExitStatus Runtime::report_failure(const RunTimeError& error) {
  run_slot(ShutdownSlot::outputs_out);
  write_failure(terminal_, error);
  const FailureKind kind = failure_kind(error.code);
  shutdown(kind == FailureKind::run_time);
  return exit_status(kind);
}

void Runtime::shutdown(bool with_prompt) {
  if (shut_down_) return;
  shut_down_ = true;
  run_slot(ShutdownSlot::outputs_out);
  run_slot(ShutdownSlot::sound_off);
  if (with_prompt) exit_prompt();
  run_slot(ShutdownSlot::display_back);
  run_slot(ShutdownSlot::input_back);
}

void Runtime::run_slot(ShutdownSlot slot) {
  const auto& step = slots_[static_cast<std::size_t>(slot)];
  if (step) step();
}

// Only a person at the console can answer; a redirected run goes straight on.
void Runtime::exit_prompt() {
  if (!exit_prompt_allowed_ || !terminal_.input_is_console() || !terminal_.output_is_console()) {
    return;
  }
  terminal_.write(crlf);
  terminal_.write(message_text(ErrorCode::exit_prompt));
  // The pause comes before the buffer is emptied, so that keys still typed
  // just after the failure are thrown away rather than taken as the answer.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  terminal_.wait_key();
  terminal_.write(crlf);
}

}  // namespace gb::console
