// SPDX-License-Identifier: GPL-2.0-or-later
// Plays the game headless with a player that reads the game state and
// presses the arrows toward the ball, missing it now and then, and writes
// what it pressed as a key script: real play for bench_passes, where the
// usual mix spends a third of its passes in the menu.
//
//   steer_play PASSES FILE.keys
//
// The player aims a different part of the paddle at every descent, so that
// the ball leaves in every zone's direction and the fields get cleared; one
// descent in thirty it lets the ball go.  Enter starts a game whenever the
// menu shows NEW GAME.  A summary of the play goes to standard error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/events.h"
#include "console/key_buffer.h"
#include "console/process.h"
#include "game/loop.h"
#include "host/headless/headless_display.h"
#include "host/stdio_terminal.h"
#include "host/virtual_clock.h"

namespace {

using gb::game::PassKind;
using gb::game::PassReport;

struct Press {
  const char* name;
  gb::ports::KeyEvent event;
};

constexpr Press left{"left", {0, 0x4B}};
constexpr Press right{"right", {0, 0x4D}};
constexpr Press up{"up", {0, 0x48}};
constexpr Press enter{"enter", {13, 0x1C}};

// What the player saw, for the summary.
struct PlayCounts {
  std::int64_t play_passes = 0;
  std::int64_t menu_passes = 0;
  std::int64_t fields_cleared = 0;
  std::int64_t balls_lost = 0;
  std::int64_t stones_standing = 0;  // summed over the play passes
};

class SteeringPlayer final : public gb::game::PassObserver, public gb::console::Events {
 public:
  SteeringPlayer(std::int64_t passes, gb::console::KeyBuffer& buffer) : passes_(passes), buffer_(buffer) {}

  void pass_begins(std::int64_t index) override {
    if (next_ == nullptr) return;
    buffer_.push(next_->event);
    keys_.push_back(std::to_string(index) + " " + next_->name);
    next_ = nullptr;
  }

  bool pass_ended(const PassReport& report) override {
    count(report);
    next_ = report.kind == PassKind::play ? steer(report.state) : choose_new_game(report.state);
    return report.index + 1 < passes_;
  }

  void seed_read(gb::console::Single value) override { seeds_.push_back(value.value()); }

  // Whole or not at all: under a partial name, renamed when complete.
  bool write_script(const std::string& path) const {
    const std::string partial = path + ".partial";
    std::FILE* out = std::fopen(partial.c_str(), "w");
    if (out == nullptr) return false;
    std::fprintf(out, "# Real play, made by bench/steer_play %lld: the arrows pressed toward the\n"
                "# ball, a miss now and then, Enter on NEW GAME whenever the menu opens.\n",
                static_cast<long long>(passes_));
    for (const float seed : seeds_) std::fprintf(out, "seed %.9g\n", static_cast<double>(seed));
    for (const std::string& key : keys_) std::fprintf(out, "%s\n", key.c_str());
    std::fprintf(out, "end %lld\n", static_cast<long long>(passes_));
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written) return false;
    return std::rename(partial.c_str(), path.c_str()) == 0;
  }

  const PlayCounts& counts() const { return counts_; }

 private:
  void count(const PassReport& report) {
    const gb::game::GameState& s = report.state;
    if (report.kind != PassKind::play) {
      ++counts_.menu_passes;
      return;
    }
    ++counts_.play_passes;
    const float stones = s.stones_left.value();
    const float balls = s.balls.value();
    if (stones > last_stones_) ++counts_.fields_cleared;
    if (balls < last_balls_ || (balls == 4 && last_balls_ == 1)) ++counts_.balls_lost;
    counts_.stones_standing += static_cast<std::int64_t>(stones);
    last_stones_ = stones;
    last_balls_ = balls;
  }

  const Press* choose_new_game(const gb::game::GameState& s) {
    return s.menu_choice.value() == 0 ? &enter : &up;
  }

  // A new descent picks the part of the bar to catch the ball with, or a miss.
  const Press* steer(const gb::game::GameState& s) {
    const bool descending = s.ball_dir_y.value() == 1;
    if (descending && !was_descending_) {
      lcg_ = lcg_ * 1103515245u + 12345u;
      const unsigned pick = (lcg_ >> 16) % 270;
      missing_ = pick % 30 == 0;
      aim_ = static_cast<float>(pick % 9) * 4.5f;  // 0 .. 36 along the 40-pixel bar
    }
    was_descending_ = descending;
    if (!descending) return nullptr;
    const float ball_centre = s.ball_x.value() + 5;
    const float catch_at = s.paddle_x.value() + (missing_ ? -30 : aim_);
    if (missing_) return catch_at < ball_centre + 20 && s.paddle_x.value() > 0 ? &left : nullptr;
    if (ball_centre < catch_at - 4) return &left;
    if (ball_centre > catch_at + 4) return &right;
    return nullptr;
  }

  const std::int64_t passes_;
  gb::console::KeyBuffer& buffer_;
  const Press* next_ = nullptr;
  std::vector<std::string> keys_;
  std::vector<float> seeds_;
  PlayCounts counts_;
  float last_stones_ = 0;
  float last_balls_ = 4;
  bool was_descending_ = false;
  bool missing_ = false;
  float aim_ = 20;
  std::uint32_t lcg_ = 1998;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoll(argv[1]) < 1) {
    std::fprintf(stderr, "usage: steer_play PASSES FILE.keys\n");
    return 2;
  }
  const std::int64_t passes = std::atoll(argv[1]);
  gb::host::StdioTerminal terminal;
  gb::console::Runtime runtime(terminal, false);
  gb::host::VirtualClock clock({12, 0, 0, 0}, 60);
  gb::console::KeyBuffer buffer;
  gb::host::HeadlessDisplay display(clock);
  gb::host::SilentSpeaker speaker;
  SteeringPlayer player(passes, buffer);
  // The pages are too large for the stack; the services live together on the heap.
  struct Services {
    Services(gb::ports::Display& display, gb::console::KeyBuffer& buffer, gb::host::VirtualClock& clock,
             gb::ports::Speaker& speaker, SteeringPlayer& player)
        : screen(display), keyboard(buffer), sound(clock, speaker), time(clock, &player) {}
    gb::console::Screen screen;
    gb::console::Keyboard keyboard;
    gb::console::Sound sound;
    gb::console::Random random;
    gb::console::Clock time;
    gb::game::GameState state{};
  };
  auto s = std::make_unique<Services>(display, buffer, clock, speaker, player);
  gb::console::Console console{s->screen, s->keyboard, s->sound, s->random, s->time};
  runtime.register_shutdown(gb::console::ShutdownSlot::sound_off, [&s] { s->sound.stop_player(); });
  const gb::console::ExitStatus status =
      runtime.start_runtime([&] { gb::game::start_program(s->state, console, &player); });
  if (status != gb::console::ExitStatus::ok) return gb::console::exit_code(status);
  if (!player.write_script(argv[2])) {
    std::perror(argv[2]);
    return 1;
  }
  const PlayCounts& c = player.counts();
  std::fprintf(stderr,
               "%lld play passes, %lld menu passes, %lld fields cleared, %lld balls lost, "
               "%.1f stones standing on average\n",
               static_cast<long long>(c.play_passes), static_cast<long long>(c.menu_passes),
               static_cast<long long>(c.fields_cleared), static_cast<long long>(c.balls_lost),
               c.play_passes ? static_cast<double>(c.stones_standing) / static_cast<double>(c.play_passes)
                             : 0.0);
  return 0;
}
