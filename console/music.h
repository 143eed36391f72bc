// SPDX-License-Identifier: GPL-2.0-or-later
// Music strings and tones, queued for the tick-driven speaker player.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/extended.h"
#include "console/sound_queue.h"

namespace gb::console {

class Events;

// The one record of music state, kept from call to call.
struct MusicSettings {
  enum class Articulation : std::uint8_t { legato, staccato, normal };
  enum class Mode : std::uint8_t { foreground, background };

  std::uint8_t tempo = 120;
  std::uint8_t default_length = 4;
  std::uint8_t octave = 4;
  Articulation articulation = Articulation::normal;
  Mode sound_mode = Mode::foreground;
};

class Sound {
 public:
  Sound(ports::TickSource& ticks, ports::Speaker& speaker, Events* events = nullptr);

  void play_music(std::string_view text);
  void play_tone(std::int16_t frequency, Single duration);
  void stop_player();

  const MusicSettings& settings() const { return settings_; }
  const SoundQueue& queue() const { return queue_; }

 private:
  // What one play_music call has done so far.
  struct MusicCall {
    bool note_queued = false;    // a note entry of this call is in the queue
    bool start_checked = false;  // the queue was found full, or the string ended
  };
  class Reader;

  void play_command(Reader& reader, MusicCall& call);
  static int read_semitone(Reader& reader, int letter);
  // A note letter may be followed by its own length; N only after a ";".
  void play_note(Reader& reader, MusicCall& call, int frequency, bool length_follows = true);
  void queue_rest(std::uint32_t units, MusicCall& call);
  void enqueue_retrying(SoundKind kind, int frequency, std::uint32_t units, MusicCall& call);
  void start_once(MusicCall& call);
  void wait_until_quiet();
  void wait_for_player();

  MusicSettings settings_;
  SoundQueue queue_;
};

}  // namespace gb::console
