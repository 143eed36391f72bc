// SPDX-License-Identifier: GPL-2.0-or-later
// The software extended arithmetic against what the x87 gave for the same
// operand families, for machines that have no x87 to ask.  A family whose
// digest differs is narrowed down to its first differing block of draws,
// whose delicate draws are listed, and every recorded sample names the draw,
// the operation, the operands and both outcomes when it differs.
//
//   numbers_golden FILE
//
// FILE is written on x86-64 by numbers_vs_x87 --golden FILE.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "console/tests/golden_records.h"

namespace gb::console::checks {
namespace {

// Recomputes the draws of each recorded family with the software arithmetic and compares them with
// the golden file, giving the result as the exit status. main loads the file, check hands each
// family its samples in draw order, and check_family makes one pass that feeds the digests and
// calls check_sample at the recorded draws. Where a block digest differs, show_block draws the
// family again up to that block. All of this depends on OperandSource giving the same sequence
// each time it is constructed for a family.
constexpr int shown_per_family = 10;

// Compares the encodings field by field rather than the values, so a NaN equals itself and zeros
// of opposite sign differ.
bool same_operands(const Operands& x, const Operands& y) {
  return x.a.sign_exponent() == y.a.sign_exponent() && x.a.significand() == y.a.significand() &&
         x.b.sign_exponent() == y.b.sign_exponent() && x.b.significand() == y.b.significand() &&
         x.integer == y.integer && x.single_bits == y.single_bits;
}

std::string operands_text(const Operands& o) {
  char text[40];
  std::snprintf(text, sizeof text, " %d %08X", o.integer, o.single_bits);
  return "a=" + extended_text(o.a) + " b=" + extended_text(o.b) + text;
}


// What the draws of one block meet that is delicate, each kind with its
// first draw and what this machine gives for it: the block digest cannot say
// which outcome differs.
void show_block(Family family, long block, long count) {
  const long first = block * draws_per_block;
  // The last draw is inclusive, and the final block may be short: with 2500 draws, block 2 covers
  // 2000 to 2499.
  const long last = std::min(first + draws_per_block, count) - 1;
  std::printf("  the first differing block is %ld, draws %ld to %ld; what is delicate in it, as computed here:\n",
              block, first, last);
  // The other fields mean something only once draws is above zero.
  struct Kind {
    long draws = 0;
    long first = 0;
    Operands operands;
    Outcome outcome;
  };
  std::array<std::array<Kind, 3>, op_count> kinds{};
  OperandSource source(family);
  // The source is only stepped forward here, so the draws before the block are made and thrown
  // away.
  for (long i = 0; i < first; ++i) source.next();
  for (long i = first; i <= last; ++i) {
    const Operands o = source.next();
    const RoundingCases cases = rounding_cases(o);
    for (int k = 0; k < op_count; ++k) {
      const int slot = delicate_slot(cases[k]);
      if (slot < 0) continue;
      Kind& kind = kinds[k][slot];
      // The first hit overwrites the whole record, with draws set to 1 again; later hits just
      // raise the count. The outcomes are computed for that first hit alone.
      if (kind.draws++ == 0) kind = {1, i, o, software_outcomes(o)[k]};
    }
  }
  bool any = false;
  for (int k = 0; k < op_count; ++k) {
    for (int slot = 0; slot < 3; ++slot) {
      const Kind& kind = kinds[k][slot];
      if (kind.draws == 0) continue;
      any = true;
      std::printf("    %s (%s) in %ld draws, first #%ld %s: %s\n", std::string(op_name(static_cast<Op>(k))).c_str(),
                  std::string(case_name(delicate_cases[slot])).c_str(), kind.draws, kind.first,
                  operands_text(kind.operands).c_str(), outcome_text(kind.outcome).c_str());
    }
  }
  if (!any) std::printf("    nothing: no operation rounds on or beside a tie there\n");
}

struct SampleCount {
  int outcomes = 0;
  int differing = 0;
  std::vector<std::string> shown;
};

// The arguments go straight to snprintf, so strings must be passed as c_str(); a temporary
// std::string in the call lives until the call is over. Text beyond 511 characters is cut off.
template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

void check_sample(const Sample& s, const Operands& o, const Outcomes& soft, SampleCount& count) {
  const std::string family = std::string(family_name(s.family));
  count.outcomes += static_cast<int>(s.outcomes.size());
  // With other operands the outcomes cannot be compared, so every outcome of the sample counts as
  // differing and one line stands for them all.
  if (!same_operands(s.operands, o)) {
    count.shown.push_back(formatted("  %s #%ld: the operands differ, %s here: the draws are not those recorded",
                                    family.c_str(), s.index, operands_text(o).c_str()));
    count.differing += static_cast<int>(s.outcomes.size());
    return;
  }
  const RoundingCases cases = rounding_cases(o);
  for (const RecordedOutcome& r : s.outcomes) {
    const int k = static_cast<int>(r.op);
    if (soft[k] == r.outcome) continue;
    // The count goes on past the limit while the lines stop: with 12 differing outcomes and no
    // operand mismatch, ten are listed and the summary says 12.
    if (count.differing++ < shown_per_family) {
      count.shown.push_back(formatted("  %s #%ld %s (%s here) %s: got %s, recorded %s", family.c_str(), s.index,
                                      std::string(op_name(r.op)).c_str(), std::string(case_name(cases[k])).c_str(),
                                      operands_text(o).c_str(), outcome_text(soft[k]).c_str(),
                                      outcome_text(r.outcome).c_str()));
    }
  }
}

// One pass over the family's draws: its digest, its block digests and its samples.
bool check_family(const FamilyDigests& recorded, const std::vector<const Sample*>& samples) {
  const std::string name = std::string(family_name(recorded.family));
  OperandSource source(recorded.family);
  BlockDigests digests;
  SampleCount count;
  std::size_t next = 0;
  for (long i = 0; i < recorded.count; ++i) {
    const Operands o = source.next();
    const Outcomes soft = software_outcomes(o);
    digests.add(soft);
    // A single cursor suffices because the samples are sorted by index and lie within the count,
    // as read_golden ensures. The loop, rather than a single test, handles several samples of the
    // same draw.
    for (; next < samples.size() && samples[next]->index == i; ++next) check_sample(*samples[next], o, soft, count);
  }
  const FamilyDigests here = digests.result(recorded.family);
  long differing_blocks = 0;
  long first_block = -1;
  for (std::size_t b = 0; b < here.blocks.size(); ++b) {
    // Both lists have blocks_for(count) entries: here because count draws were added, in the
    // record because read_golden insists on it.
    if (here.blocks[b] == recorded.blocks[b]) continue;
    if (differing_blocks++ == 0) first_block = static_cast<long>(b);
  }
  // The three tests are separate because the block digests are folded to 32 bits: a difference
  // lost in folding can still show in the full digest or in a sample.
  const bool same = here.digest == recorded.digest && differing_blocks == 0 && count.differing == 0;
  std::printf("%-10s %ld operand pairs: digest %016" PRIX64 " %s; %ld of %zu blocks and %d of %d sample outcomes differ\n",
              name.c_str(), recorded.count, here.digest, here.digest == recorded.digest ? "matches" : "DIFFERS",
              differing_blocks, here.blocks.size(), count.differing, count.outcomes);
  for (const std::string& line : count.shown) std::printf("%s\n", line.c_str());
  if (first_block >= 0) show_block(recorded.family, first_block, recorded.count);
  return same;
}

int check(const GoldenFile& golden) {
  int failed = 0;
  for (const FamilyDigests& d : golden.families) {
    std::vector<const Sample*> samples;
    for (const Sample& s : golden.samples) {
      if (s.family == d.family) samples.push_back(&s);
    }
    // check_family needs ascending indices, and the file may list its samples in any order. The
    // pointers refer into golden.samples, which stays unchanged meanwhile.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const Sample* x, const Sample* y) { return x->index < y->index; });
    // A failing family does not end the run, so the report covers every family in the file.
    if (!check_family(d, samples)) ++failed;
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace gb::console::checks

// Exit status 0 means that every family agreed, 1 that at least one differed, and 2 that no
// comparison took place, because of a wrong argument count or a file that read_golden refused.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: numbers_golden FILE\n");
    return 2;
  }
  std::string error;
  const auto golden = gb::console::checks::read_golden(argv[1], error);
  if (!golden) {
    std::fprintf(stderr, "numbers_golden: %s\n", error.c_str());
    return 2;
  }
  return gb::console::checks::check(*golden);
}
