// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "host/sample_clock.h"
#include "host/speaker_voice.h"
#include "host/tick_sources.h"

namespace gb::host {

// The audio device's sample clock as the player's tick, delivered from the
// device's thread.
//
// The player's time never stops: given a stall limit, a timer thread stands
// in while the player runs and the device has taken no samples for that long
// (a suspended sound server, a headset unplugged).  It goes on from the tick
// that the samples would have made next, catching up at once on the ticks
// of the stall limit, and gives the ticks back as soon as samples flow again.
class SampleTicks final : public GatedTicks {
 public:
  // A stall limit of 0: only samples make ticks, and there is no thread.
  explicit SampleTicks(int sample_rate, std::chrono::nanoseconds stall_limit = {},
                       RealTime& time = steady_time());
  ~SampleTicks() override;
  SampleTicks(const SampleTicks&) = delete;
  SampleTicks& operator=(const SampleTicks&) = delete;

  // On the audio thread: renders the voice, delivering ticks as they fall.
  void render(SpeakerVoice& voice, float* out, int frames);
  // The device is closing: nobody waits for ticks any more.
  void close() { gate_.close(); }

 private:
  using Clock = std::chrono::steady_clock;
  void stand_in();
  std::chrono::nanoseconds units_to_time(std::uint64_t units) const;

  RealTime& time_;
  const int sample_rate_;
  const std::chrono::nanoseconds stall_limit_;
  // One clock delivers at a time: the samples, or the stand-in while they stall.
  std::mutex clock_mutex_;
  SampleClock clock_;
  std::uint64_t renders_ = 0;
  Clock::time_point next_tick_due_{};   // in real time, as the last render left it
  bool standing_in_ = false;
  std::thread stand_in_thread_;
};

}  // namespace gb::host
