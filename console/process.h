// SPDX-License-Identifier: GPL-2.0-or-later
// The life of the process around the game: start, the orderly end, and the
// run-time errors that every console operation reports through raise_error.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "console/exit_status.h"
#include "console/library_gaps.h"

namespace gb::ports {
class Terminal;
}

namespace gb::console {

// Run-time error n has the code 1000 hex + n; codes from 8000 hex are parts of
// the report and the prompt, from 9800 hex start-up failures.
enum class ErrorCode : std::uint16_t {
  illegal_function_call = 0x1005,
  overflow = 0x1006,
  out_of_memory = 0x1007,
  subscript_out_of_range = 0x1009,
  duplicate_definition = 0x100A,
  division_by_zero = 0x100B,
  out_of_string_space = 0x100E,
  unprintable_error = 0x10FF,
  exit_prompt = 0x8007,
  report_in = 0x8008,
  report_module = 0x800B,
  report_at_address = 0x800C,
  requires_dos = 0x9800,
  initialization_failed = 0x9801,
  startup_out_of_memory = 0x9802,
  stack_overflow = 0x9A00,
  floating_point_not_loaded = 0x9A02,
  low_level_prefix = 0x9AFF,
};

// What raise_error throws: unwound to start_runtime, which writes the error
// report and runs shutdown.  The address identifies the failing call site.
struct RunTimeError {
  ErrorCode code;
  std::uint16_t segment;
  std::uint16_t offset;
};

// What end_program throws: unwound to start_runtime, which runs shutdown.
struct ProgramEnd {
  ExitStatus exit_status;
};

[[noreturn]] void raise_error(ErrorCode code,
                              SourceLocation site = SourceLocation::current());
// Error number n below 256 is looked up as 1000 hex + n.
[[noreturn]] void raise_error(int error_number,
                              SourceLocation site = SourceLocation::current());
[[noreturn]] void end_program();

// The text of a code in the message table; "Unprintable error" for a code
// without one.
std::string_view message_text(ErrorCode code);

// The steps that give the machine back, in the order shutdown runs them; the
// exit prompt after a run-time error comes between sound_off and display_back.
// outputs_out writes out what outputs hold back; it runs before the error
// report too, which may go to the same standard output.
enum class ShutdownSlot { outputs_out, sound_off, display_back, input_back };

// The process around the game: runs it, and ends it in order whichever way it
// stops.  Writes the error report and the exit prompt to the terminal.
class Runtime {
 public:
  // A headless run passes false: it never waits at a prompt.
  Runtime(ports::Terminal& terminal, bool exit_prompt_allowed);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // At start only, before start_runtime; a later step replaces an earlier one.
  void register_shutdown(ShutdownSlot slot, std::function<void()> step);
  // Prepares the number unit, echoes NO87, runs the program and shuts down.
  // Exit status: 0 after a normal end, ProgramEnd or ports::QuitRequest; 1 after
  // a run-time error; 255 after a low-level failure.  Any other exception is
  // passed on after shutdown.
  ExitStatus start_runtime(const std::function<void()>& program);
  // The host could not start: the message on standard output, no shutdown
  // steps; returns the exit status 1.  The host's own reason is the host's
  // to tell, on standard error.
  ExitStatus startup_failure(ErrorCode code);

 private:
  ExitStatus report_failure(const RunTimeError& error);
  void shutdown(bool with_prompt);
  void exit_prompt();
  void run_slot(ShutdownSlot slot);

  ports::Terminal& terminal_;
  bool exit_prompt_allowed_;
  std::array<std::function<void()>, 4> slots_;
  bool shut_down_ = false;
};

}  // namespace gb::console
