// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/music.h"

#include <algorithm>

#include "console/process.h"
#include "console/rounding.h"

namespace gb::console {

namespace {

constexpr int top_octave = 6;
constexpr int music_units_per_minute_beat = 96000;
constexpr int max_length = 64;
constexpr int max_note_number = 84;
constexpr int min_tempo = 32;
constexpr int tone_units_per_clock_tick = 22;

// C to B of the top octave; lower octaves are shifted down from these.
constexpr std::array<int, 12> top_octave_hz = {4186, 4435, 4699, 4978, 5274, 5588,
                                               5920, 6272, 6645, 7040, 7459, 7902};
// A to G as semitones above C.
constexpr std::array<int, 7> letter_semitone = {9, 11, 0, 2, 4, 5, 7};

[[noreturn]] void illegal_function_call() { raise_error(ErrorCode::illegal_function_call); }

int check_range(int value, int low, int high) {
  if (value < low || value > high) illegal_function_call();
  return value;
}

// The top-octave value shifted down, the last bit shifted out rounding up.
int note_frequency(int octave, int semitone) {
  const int shift = top_octave - octave;
  const int top = top_octave_hz[semitone];
  if (shift == 0) return top;
  return (top >> shift) + ((top >> (shift - 1)) & 1);
}

std::uint32_t dotted_units(int tempo, int length, int dots) {
  std::uint32_t units = music_units_per_minute_beat / (tempo * length);
  std::uint32_t increment = units;
  for (int i = 0; i < dots && increment > 0; ++i) {
    increment /= 2;
    units += increment;
    if (units > SoundQueue::max_units) illegal_function_call();
  }
  return units;
}

struct Articulated {
  std::uint32_t sounding;
  std::uint32_t gap;
};

Articulated articulate(std::uint32_t units, MusicSettings::Articulation articulation) {
  Articulated a{units, 0};
  switch (articulation) {
    case MusicSettings::Articulation::legato:
      break;
    case MusicSettings::Articulation::staccato:
      a = {3 * units / 4, units / 4};
      break;
    case MusicSettings::Articulation::normal:
      a = {7 * units / 8, units / 8};
      break;
  }
  a.sounding = std::max<std::uint32_t>(a.sounding, 1);
  return a;
}

}  // namespace

// ---------------------------------------------------------------------------
// Music strings

// Reads a music string: blanks and tabs are skipped everywhere, letters are
// read as capitals.
class Sound::Reader {
 public:
  static constexpr int end = -1;

  explicit Reader(std::string_view text) : text_(text) {}

  int peek() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ == text_.size()) return end;
    const auto c = static_cast<unsigned char>(text_[pos_]);
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  }
  int next() {
    const int c = peek();
    if (c != end) ++pos_;
    return c;
  }
  bool at_end() { return peek() == end; }

  // An optional sign and at most five digits, used modulo 256; an empty run
  // is 0, and a ";" that ends the number is skipped.
  int number() {
    bool negative = false;
    if (peek() == '+' || peek() == '-') negative = next() == '-';
    int value = 0;
    int digits = 0;
    while (peek() >= '0' && peek() <= '9') {
      value = value * 10 + (next() - '0');
      // After the fifth digit the number has to end the string.
      if (++digits == 5 && !at_end()) illegal_function_call();
    }
    ended_by_semicolon_ = peek() == ';';
    if (ended_by_semicolon_) next();
    return (negative ? -value : value) & 0xFF;
  }
  // Whether the last number was ended by a ";", after which N takes a length.
  bool ended_by_semicolon() const { return ended_by_semicolon_; }

  // The number that L, O, N, P and T must have.
  int required_number() {
    const int c = peek();
    if (c == end || (c >= 'A' && c <= 'Z')) illegal_function_call();
    return number();
  }

  int dots() {
    int count = 0;
    while (peek() == '.') {
      next();
      ++count;
    }
    return count;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool ended_by_semicolon_ = false;
};

// The note letter's semitone within the octave, moved by a sharp or a flat;
// sharps and flats stay within the octave, so B, E sharp and C, F flat do not exist.
int Sound::read_semitone(Reader& reader, int letter) {
  const int semitone = letter_semitone[letter - 'A'];
  const int accidental = reader.peek();
  if (accidental == '#' || accidental == '+') {
    reader.next();
    if (letter == 'B' || letter == 'E') illegal_function_call();
    return semitone + 1;
  }
  if (accidental == '-') {
    reader.next();
    if (letter == 'C' || letter == 'F') illegal_function_call();
    return semitone - 1;
  }
  return semitone;
}

Sound::Sound(ports::TickSource& ticks, ports::Speaker& speaker, Events* events)
    : queue_(ticks, speaker, events) {}

void Sound::play_music(std::string_view text) {
  Reader reader(text);
  MusicCall call;
  try {
    while (!reader.at_end()) play_command(reader, call);
  } catch (...) {
    // What the string queued before it failed plays, as its end would have
    // started it: a later call then waits on a running player.
    start_once(call);
    throw;
  }
  start_once(call);
  if (settings_.sound_mode == MusicSettings::Mode::foreground) wait_until_quiet();
}

void Sound::play_command(Reader& reader, MusicCall& call) {
  const int c = reader.next();
  switch (c) {
    case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G':
      play_note(reader, call, note_frequency(settings_.octave, read_semitone(reader, c)));
      break;
    case 'N': {
      const int n = check_range(reader.required_number(), 0, max_note_number);
      play_note(reader, call, n == 0 ? 0 : note_frequency((n - 1) / 12, (n - 1) % 12),
                reader.ended_by_semicolon());
      break;
    }
    case 'P': {
      const int length = check_range(reader.required_number(), 0, max_length);
      const int dots = reader.dots();
      // P0 queues nothing, as on the PC.
      if (length != 0) queue_rest(dotted_units(settings_.tempo, length, dots), call);
      break;
    }
    case 'L':
      settings_.default_length =
          static_cast<std::uint8_t>(check_range(reader.required_number(), 1, max_length));
      break;
    case 'O':
      settings_.octave =
          static_cast<std::uint8_t>(check_range(reader.required_number(), 0, top_octave));
      break;
    case 'T':
      settings_.tempo = static_cast<std::uint8_t>(check_range(reader.required_number(), min_tempo, 255));
      break;
    // Past the lowest or highest octave the octave stays, with no error, as
    // on the PC.
    case '<':
      if (settings_.octave > 0) --settings_.octave;
      break;
    case '>':
      if (settings_.octave < top_octave) ++settings_.octave;
      break;
    case 'M':
      switch (reader.next()) {
        case 'L': settings_.articulation = MusicSettings::Articulation::legato; break;
        case 'S': settings_.articulation = MusicSettings::Articulation::staccato; break;
        case 'N': settings_.articulation = MusicSettings::Articulation::normal; break;
        case 'F': settings_.sound_mode = MusicSettings::Mode::foreground; break;
        case 'B': settings_.sound_mode = MusicSettings::Mode::background; break;
        default: illegal_function_call();
      }
      break;
    default:
      illegal_function_call();
  }
}

// A note (or, with frequency 0, the rest of N0): its own length if it has
// one, its dots, then its sounding entry and the gap that articulation leaves.
void Sound::play_note(Reader& reader, MusicCall& call, int frequency, bool length_follows) {
  int length = length_follows ? check_range(reader.number(), 0, max_length) : 0;
  if (length == 0) length = settings_.default_length;
  const std::uint32_t units = dotted_units(settings_.tempo, length, reader.dots());
  if (frequency == 0) {
    queue_rest(units, call);
    return;
  }
  const Articulated parts = articulate(units, settings_.articulation);
  enqueue_retrying(SoundKind::note, frequency, parts.sounding, call);
  if (parts.gap > 0) enqueue_retrying(SoundKind::gap, 0, parts.gap, call);
}

void Sound::queue_rest(std::uint32_t units, MusicCall& call) {
  enqueue_retrying(SoundKind::note, 0, units, call);
}

// A full queue takes the command back until it fits.  Retrying one entry at a
// time is the same as reading the command again: the entries already queued
// (a note's sounding part) are not queued twice.
void Sound::enqueue_retrying(SoundKind kind, int frequency, std::uint32_t units,
                             MusicCall& call) {
  for (;;) {
    switch (queue_.enqueue_entry(kind, frequency, units)) {
      case SoundQueue::Enqueue::accepted:
        if (kind == SoundKind::note) call.note_queued = true;
        return;
      case SoundQueue::Enqueue::bad_frequency:
        illegal_function_call();
      case SoundQueue::Enqueue::full:
        break;
    }
    start_once(call);
    wait_for_player();
  }
}

void Sound::start_once(MusicCall& call) {
  if (call.start_checked) return;
  call.start_checked = true;
  if (call.note_queued) queue_.start_player();
}

void Sound::wait_until_quiet() {
  while (queue_.player_busy()) wait_for_player();
}

// Only a running player takes entries: a wait on a stopped one would never
// end.  Starting a running player changes nothing.
void Sound::wait_for_player() {
  queue_.start_player();
  queue_.wait_tick();
}

// ---------------------------------------------------------------------------
// Tones

void Sound::play_tone(std::int16_t frequency, Single duration) {
  const Extended clock_ticks = duration;
  if (clock_ticks < Extended(0)) illegal_function_call();
  // A duration of 0 cuts off all that is queued and silences the speaker, as
  // on the PC.
  if (clock_ticks == Extended(0)) {
    stop_player();
    return;
  }
  // The default rounding of the number model: to nearest, ties to even.
  if (rint(clock_ticks) >= Extended(65536)) illegal_function_call();
  const Extended rounded = rint(clock_ticks * tone_units_per_clock_tick);
  const auto units = rounded > Extended(static_cast<int>(SoundQueue::max_units))
                         ? SoundQueue::max_units
                         : static_cast<std::uint32_t>(to_integer(rounded));
  if (units == 0) return;  // too short to sound (0.02 ticks): not even a wait, as on the PC
  if (settings_.sound_mode == MusicSettings::Mode::foreground) wait_until_quiet();
  MusicCall call;
  enqueue_retrying(SoundKind::note, frequency, units, call);
  queue_.start_player();
}

void Sound::stop_player() { queue_.stop_player(); }

}  // namespace gb::console
