// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/speaker_voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gb::host {

namespace {

constexpr int half_width = SpeakerVoice::step_half_width;
constexpr int phases = 64;  // table points per sample
constexpr int table_points = 2 * half_width * phases + 1;
// The step's pass band ends below half the sample rate, and its stop band
// (the Kaiser window's transition) begins about there.
constexpr double cutoff = 0.41;  // cycles per sample
constexpr double kaiser_beta = 8.0;
// Low enough that even a 37 Hz wave droops little between its edges, which
// would otherwise overshoot the peak.
constexpr double dc_corner_hz = 2.0;

double bessel_i0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 50 && term > 1e-17 * sum; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

// The windowed-sinc impulse, x in samples from the transition.
double impulse(double x) {
  const double t = x / half_width;
  if (t <= -1.0 || t >= 1.0) return 0.0;
  const double window = bessel_i0(kaiser_beta * std::sqrt(1.0 - t * t)) / bessel_i0(kaiser_beta);
  const double arg = 2.0 * cutoff * x;
  const double sinc = arg == 0.0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
  return 2.0 * cutoff * sinc * window;
}

// The band-limited unit step from -half_width to +half_width samples: the
// running integral of the impulse (Simpson's rule), scaled to end at 1.
using StepTable = std::array<double, table_points>;

StepTable make_step_table() {
  StepTable table{};
  constexpr int sub = 4;
  const double h = 1.0 / (phases * sub);
  double sum = 0.0;
  for (int i = 1; i < table_points; ++i) {
    const double x0 = -half_width + static_cast<double>(i - 1) / phases;
    for (int s = 0; s < sub; s += 2) {
      const double a = x0 + s * h;
      sum += h / 3.0 * (impulse(a) + 4.0 * impulse(a + h) + impulse(a + 2.0 * h));
    }
    table[i] = sum;
  }
  for (double& v : table) v /= sum;
  return table;
}

const StepTable& step_table() {
  static const StepTable table = make_step_table();
  return table;
}

// x in [-half_width, half_width): the step, linearly interpolated.
double band_limited_step(const StepTable& table, double x) {
  const double pos = (x + half_width) * phases;
  const int i = std::min(static_cast<int>(pos), table_points - 2);
  const double frac = pos - i;
  return table[i] + (table[i + 1] - table[i]) * frac;
}

}  // namespace

double SpeakerVoice::square_level(float volume, SpeakerModel model) {
  const double peak = model == SpeakerModel::pc ? pc_speaker_peak : band_limited_peak;
  return std::clamp(static_cast<double>(volume), 0.0, 1.0) / peak;
}

SpeakerVoice::SpeakerVoice(int sample_rate, float volume, SpeakerModel model)
    : sample_rate_(sample_rate),
      level_(square_level(volume, model)),
      sample_units_(2 * std::int64_t{ports::timer_clock_hz}),
      high_pass_pole_(std::exp(-2.0 * std::numbers::pi * dc_corner_hz / sample_rate)) {
  step_table();  // made now, not on the audio thread
  if (model == SpeakerModel::pc) response_.emplace(sample_rate);
}

void SpeakerVoice::gate(bool on) {
  std::lock_guard lock(command_mutex_);
  pending_.gate_changed = true;
  pending_.gate_on = on;
  pending_.divisor_loaded = false;  // the gate resets the channel
}

void SpeakerVoice::load_divisor(std::uint16_t divisor) {
  std::lock_guard lock(command_mutex_);
  pending_.divisor_loaded = true;
  pending_.divisor = divisor == 0 ? 65536 : divisor;  // a count of 0 is 65536 on the timer
}

void SpeakerVoice::render(float* out, int frames) {
  Command command;
  {
    std::lock_guard lock(command_mutex_);
    command = pending_;
    pending_ = {};
  }
  for (int f = 0; f < frames; ++f) {
    const std::int64_t now = sample_ * sample_units_;
    run_wave_to(now);
    if (f == 0) apply(command);
    delayed_[sample_ & (ring_size - 1)] = naive_;
    const std::int64_t shown = (sample_ - half_width) & (ring_size - 1);
    const double value = delayed_[shown] + residue_[shown];
    residue_[shown] = 0.0;
    high_pass_out_ = value - high_pass_in_ + high_pass_pole_ * high_pass_out_;
    high_pass_in_ = value;
    const double heard = response_ ? response_->process(high_pass_out_) : high_pass_out_;
    out[f] = static_cast<float>(level_ * heard);
    ++sample_;
  }
}

void SpeakerVoice::apply(const Command& command) {
  const std::int64_t now = sample_ * sample_units_;
  if (command.gate_changed) {
    gated_ = command.gate_on;
    counting_ = false;
    high_ = command.gate_on;  // held high until a divisor is loaded
    reload_ = 0;
  }
  if (command.divisor_loaded && gated_) {
    if (counting_) {
      reload_ = command.divisor;
    } else {
      counting_ = true;
      divisor_ = std::max<std::uint32_t>(command.divisor, 2);
      high_ = true;
      next_toggle_ = now + half_period(divisor_, true);
    }
  }
  set_naive(naive_value(), now);
}

void SpeakerVoice::run_wave_to(std::int64_t time) {
  while (counting_ && next_toggle_ <= time) {
    if (reload_ == 0 && above_hearing(divisor_)) {
      // Whole periods change nothing that can be heard: skip them.
      const std::int64_t period = half_period(divisor_, true) + half_period(divisor_, false);
      next_toggle_ += (time - next_toggle_) / period * period;
    }
    toggle(next_toggle_);
  }
}

void SpeakerVoice::toggle(std::int64_t at) {
  high_ = !high_;
  if (reload_ != 0) {
    divisor_ = std::max<std::uint32_t>(reload_, 2);
    reload_ = 0;
  }
  next_toggle_ = at + half_period(divisor_, high_);
  set_naive(naive_value(), at);
}

void SpeakerVoice::set_naive(double value, std::int64_t at) {
  if (value == naive_) return;
  add_step(value - naive_, at);
  naive_ = value;
}

// A step at `at`, which lies within the sample being made: its band-limited
// shape minus the plain step that the delayed naive wave already holds.
void SpeakerVoice::add_step(double amplitude, std::int64_t at) {
  const StepTable& table = step_table();
  const double before = static_cast<double>(sample_ * sample_units_ - at) / sample_units_;
  for (int j = -half_width; j < half_width; ++j) {
    const double plain = j >= 0 ? 1.0 : 0.0;
    residue_[(sample_ + j) & (ring_size - 1)] +=
        amplitude * (band_limited_step(table, j + before) - plain);
  }
}

// In time units of 1/(2 * rate * 1193180) s a timer cycle is 2 * rate units.
// An odd divisor is high for (d + 1) / 2 cycles and low for (d - 1) / 2.
std::int64_t SpeakerVoice::half_period(std::uint32_t divisor, bool high) const {
  const std::int64_t odd = divisor & 1;
  return (static_cast<std::int64_t>(divisor) + (high ? odd : -odd)) * sample_rate_;
}

bool SpeakerVoice::above_hearing(std::uint32_t divisor) const {
  return 2 * std::int64_t{ports::timer_clock_hz} > static_cast<std::int64_t>(sample_rate_) * divisor;
}

// The wave swings between +1 and -1 around the cone's rest position, where
// the closed gate leaves it; so a note and its silent gap both average 0 and
// switching the speaker off after a gap does not thump.
double SpeakerVoice::naive_value() const {
  if (!gated_) return 0.0;
  if (!counting_) return 1.0;
  if (above_hearing(divisor_)) {
    const auto high = static_cast<double>(half_period(divisor_, true));
    const auto low = static_cast<double>(half_period(divisor_, false));
    return (high - low) / (high + low);
  }
  return high_ ? 1.0 : -1.0;
}

}  // namespace gb::host
