// SPDX-License-Identifier: GPL-2.0-or-later
// The game window: its video shows the visible page, its pacer times the
// shown passes, its input types into the keyboard buffer, and the process's
// standard streams with the window's keys are the console of the exit prompt.
#pragma once

#include <optional>
#include <thread>

#include "console/key_buffer.h"
#include "console/ports/display.h"
#include "host/sdl/frame_pacer.h"
#include "host/sdl/frame_stats.h"
#include "host/sdl/video.h"
#include "host/sdl/window_input.h"
#include "host/stdio_terminal.h"
#include "host/stop_signals.h"

namespace gb::host {

// The exit prompt writes to standard output and waits for a key in the window.
class WindowTerminal final : public StdioTerminal {
 public:
  explicit WindowTerminal(WindowInput& input) : input_(input) {}
  // Returns when the window is closed too.
  void wait_key() override { input_.wait_key(); }

 private:
  WindowInput& input_;
};

class Window final : public ports::Display {
 public:
  // Throws std::runtime_error with advice, or SDL's reason, when the window
  // cannot open.
  Window(const WindowOptions& options, console::KeyBuffer& keys);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void set_live_keys(bool on) { input_.set_live_keys(on); }
  // The frame statistics, on standard error.
  void print_stats();
  WindowEnd end_state() const { return video_.end_state(); }
  ports::Terminal& terminal() { return terminal_; }
  // While the game waits for the sound player, the window takes its events.
  WaitCheck& wait_check() { return input_; }

  // show presents at once, then waits for the next frame slot.  Both throw
  // QuitRequest once the window is closed or a stop signal came.
  void set_graphics_mode(bool graphics) override;
  void show(ports::PagePixels pixels) override;

 private:
  Video video_;
  FrameStats stats_;
  bool stats_on_;
  FramePacer pacer_;
  WindowInput input_;
  WindowTerminal terminal_;
  std::optional<StopSignals> stop_signals_;
  std::thread signal_watch_;
};

}  // namespace gb::host
