// SPDX-License-Identifier: GPL-2.0-or-later
// Music strings, tones and stop_player in any order on the virtual clock,
// going on after every run-time error, as a service that outlives a failed
// call must.  A wait for a tick while no tick source runs would spin for
// ever; the queue's counts must agree with its entries after every call.
#include "console/fuzz/fuzz_input.h"
#include "console/process.h"
#include "console/music.h"
#include "host/virtual_clock.h"

namespace {

using gb::fuzz::broken;

// The virtual clock, watched: it returns at once from a wait when no player
// is started, so a caller that waits then would loop without end.
class WatchedTicks final : public gb::ports::TickSource {
 public:
  explicit WatchedTicks(gb::host::VirtualClock& clock) : clock_(clock) {}
  void start(gb::ports::TickSink& sink) override {
    started_ = true;
    clock_.start(sink);
  }
  void stop() override {
    started_ = false;
    clock_.stop();
  }
  void wait_tick() override {
    if (!started_) broken("a sound call waits for a tick while the player is stopped: it spins");
    clock_.wait_tick();
  }

 private:
  gb::host::VirtualClock& clock_;
  bool started_ = false;
};

void check_queue(const gb::console::SoundQueue& queue) {
  const int entries = queue.entries_queued();
  if (queue.bytes_used() % gb::console::SoundQueue::entry_bytes != 0) broken("a cut entry in the ring");
  if (entries > 38) broken("more than 38 entries queued");
  int notes = 0;
  for (int i = 0; i < entries; ++i) notes += queue.queued_entry(i).kind == gb::console::SoundKind::note;
  if (notes != queue.notes_queued()) broken("notes queued disagrees with the entries");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gb::fuzz::FuzzInput in(data, size);
  gb::host::VirtualClock clock({12, 0, 0, 0}, 60);
  WatchedTicks ticks(clock);
  gb::host::SilentSpeaker speaker;
  gb::console::Sound sound(ticks, speaker);
  for (int call = 0; call < 64 && !in.empty(); ++call) {
    try {
      switch (in.byte() % 4) {
        case 0: sound.play_music(in.text(48)); break;
        case 1: {
          const std::int16_t frequency = in.int16();
          sound.play_tone(frequency, gb::console::Single(in.single()));
          break;
        }
        case 2: sound.stop_player(); break;
        case 3:
          for (int frames = in.byte() % 8; frames > 0; --frames) clock.advance_frame();
          break;
      }
    } catch (const gb::console::RunTimeError&) {
      // The program would end here; the service must still be usable.
    }
    check_queue(sound.queue());
  }
  return 0;
}
