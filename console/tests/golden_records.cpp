// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/tests/golden_records.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace gb::console::checks {

namespace {

// Turns the outcomes of a run over the operand families into a text file of digests and sample
// draws, and reads such a file back. While draws are made, BlockDigests takes in their outcomes
// and SampleChooser picks the draws to keep; what they return has the types that a GoldenFile
// holds. write_golden prints a GoldenFile one record per line, and read_golden parses those lines
// with the helpers below. A family's digest line has to come before its blocks and sample lines,
// because these are checked against its count.
constexpr int blocks_per_line = 20;

std::optional<Family> family_named(const std::string& name) {
  for (const Family family : families) {
    if (family_name(family) == name) return family;
  }
  return std::nullopt;
}

// Relies on the operations being numbered from 0 to op_count - 1, the numbering that also indexes
// Outcomes and the reservoirs. An unknown name gives nothing, and parse_sample then refuses the
// line.
std::optional<Op> op_named(const std::string& name) {
  for (int k = 0; k < op_count; ++k) {
    if (op_name(static_cast<Op>(k)) == name) return static_cast<Op>(k);
  }
  return std::nullopt;
}

// Both halves of the digest affect the 32 bits kept: 0x0000000100000003 folds to 3 ^ 1 = 2.
std::uint32_t folded(std::uint64_t digest) { return static_cast<std::uint32_t>(digest ^ (digest >> 32)); }

bool parse_extended(const std::string& text, Extended& e) {
  unsigned high = 0;
  std::uint64_t low = 0;
  if (std::sscanf(text.c_str(), "%4X:%16" SCNx64, &high, &low) != 2) return false;
  e = Extended::from_bits(static_cast<std::uint16_t>(high), low);
  return true;
}

bool parse_outcome(const std::string& text, Outcome& o) {
  unsigned error = 0;
  unsigned high = 0;
  std::uint64_t low = 0;
  if (std::sscanf(text.c_str(), "%u:%4X:%16" SCNx64, &error, &high, &low) != 3) return false;
  o = {static_cast<std::uint8_t>(error), static_cast<std::uint16_t>(high), low};
  return true;
}

// The checks come first because std::stoull throws on text without digits or on overflow, and
// would accept a sign, leading blanks or "0x". At most 16 hex digits always fit 64 bits.
bool parse_hex(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
    return false;
  }
  value = std::stoull(text, nullptr, 16);
  return true;
}

// Reads the fields in the order write_golden prints them; the integer is decimal, the single its
// bits in hex. A line without a single OPERATION=outcome field is refused.
bool parse_sample(std::istringstream& in, Sample& s) {
  std::string a, b, single;
  std::uint64_t single_bits = 0;
  if (!(in >> s.index >> a >> b >> s.operands.integer >> single)) return false;
  if (!parse_extended(a, s.operands.a) || !parse_extended(b, s.operands.b)) return false;
  // parse_hex lets 16 digits through, so a value beyond 32 bits is refused here instead of being
  // cut by the cast below.
  if (!parse_hex(single, single_bits) || single_bits > 0xFFFFFFFFu) return false;
  s.operands.single_bits = static_cast<std::uint32_t>(single_bits);
  for (std::string field; in >> field;) {
    const std::size_t equals = field.find('=');
    if (equals == std::string::npos) return false;
    const std::optional<Op> op = op_named(field.substr(0, equals));
    RecordedOutcome r{};
    if (!op || !parse_outcome(field.substr(equals + 1), r.outcome)) return false;
    r.op = *op;
    s.outcomes.push_back(r);
  }
  return !s.outcomes.empty();
}

// FIRST must equal the number of digests already held, so a lost, repeated or swapped line is
// noticed: after one full line of 20, the next has to start at 20. A failure may leave some
// digests appended, but read_golden then drops everything.
bool parse_blocks(std::istringstream& in, FamilyDigests& d) {
  long first = -1;
  if (!(in >> first) || first != static_cast<long>(d.blocks.size())) return false;
  for (std::string hex; in >> hex;) {
    std::uint64_t value = 0;
    if (!parse_hex(hex, value) || value > 0xFFFFFFFFu) return false;
    d.blocks.push_back(static_cast<std::uint32_t>(value));
  }
  return d.blocks.size() <= static_cast<std::size_t>(blocks_for(d.count));
}

// The pointer leads into golden.families and may dangle once another family is appended, so
// read_golden looks it up line by line.
FamilyDigests* recorded(GoldenFile& golden, Family family) {
  for (FamilyDigests& d : golden.families) {
    if (d.family == family) return &d;
  }
  return nullptr;
}

}  // namespace

std::string extended_text(Extended e) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, e.sign_exponent(), e.significand());
  return text;
}

std::string outcome_text(const Outcome& o) {
  char text[40];
  std::snprintf(text, sizeof text, "%u:%04X:%016" PRIX64, o.error, o.high, o.low);
  return text;
}

// Call once per draw, in draw order. The draw that fills a block stores its folded digest and
// starts a fresh one, while the digest of the whole family runs on.
void BlockDigests::add(const Outcomes& outcomes) {
  all_.add(outcomes);
  block_.add(outcomes);
  if (++count_ % draws_per_block != 0) return;
  blocks_.push_back(folded(block_.value()));
  block_ = Digest();
}

// A last, shorter block is closed in the returned copy, leaving the running state untouched. After
// 2500 draws two blocks are stored and the remaining 500 give a third, which agrees with
// blocks_for(2500) = 3.
FamilyDigests BlockDigests::result(Family family) const {
  FamilyDigests d{family, count_, all_.value(), blocks_};
  if (count_ % draws_per_block != 0) d.blocks.push_back(folded(block_.value()));
  return d;
}

SampleChooser::SampleChooser(Family family, long count) : family_(family), count_(count) {}

void SampleChooser::offer(long index, const Operands& operands, const Outcomes& outcomes) {
  // For 1000 draws the spacing is 250, which takes draws 0, 250, 500 and 750. Below four draws it
  // is 0, and the test for it also guards the remainder against division by zero.
  const long spacing = count_ / evenly_spaced;
  if (spacing > 0 && index % spacing == 0) {
    Sample s{family_, index, operands, {}};
    for (int k = 0; k < op_count; ++k) s.outcomes.push_back({static_cast<Op>(k), outcomes[k]});
    spaced_.push_back(std::move(s));
    // This draw already carries the outcome of every operation. Keeping it out of the reservoirs
    // means chosen() cannot add an operation to it a second time.
    return;
  }
  const RoundingCases cases = rounding_cases(operands);
  for (int k = 0; k < op_count; ++k) {
    const int slot = delicate_slot(cases[k]);
    if (slot < 0) continue;
    Reservoir& r = reservoirs_[k][slot];
    const Pick pick{index, operands, {static_cast<Op>(k), outcomes[k]}};
    if (r.picks.size() < per_case) {
      r.picks.push_back(pick);
    } else {
      // The first per_case picks are kept outright; after that, the n-th draw met replaces a
      // random pick with a chance of 8 in n. For the ninth, seen is 8 and j falls in 0..8, where 8
      // drops the draw. The shift discards the low bits of the generator, whose periods are short.
      state_ = state_ * 6364136223846793005u + 1442695040888963407u;  // integer steps only
      const auto j = static_cast<long>((state_ >> 16) % static_cast<std::uint64_t>(r.seen + 1));
      if (j < per_case) r.picks[j] = pick;
    }
    ++r.seen;
  }
}

std::vector<Sample> SampleChooser::chosen() const {
  std::vector<Sample> samples = spaced_;
  for (const auto& op_reservoirs : reservoirs_) {
    for (const Reservoir& r : op_reservoirs) {
      for (const Pick& p : r.picks) {
        // One draw can sit in the reservoirs of several operations; its outcomes are gathered into
        // a single sample. A draw has one slot per operation, so no operation appears twice.
        const auto same_draw = [&p](const Sample& s) { return s.index == p.index; };
        const auto found = std::find_if(samples.begin(), samples.end(), same_draw);
        if (found != samples.end()) {
          found->outcomes.push_back(p.outcome);
        } else {
          samples.push_back({family_, p.index, p.operands, {p.outcome}});
        }
      }
    }
  }
  std::sort(samples.begin(), samples.end(), [](const Sample& x, const Sample& y) { return x.index < y.index; });
  for (Sample& s : samples) {
    std::sort(s.outcomes.begin(), s.outcomes.end(),
              [](const RecordedOutcome& x, const RecordedOutcome& y) { return x.op < y.op; });
  }
  return samples;
}

bool write_golden(const GoldenFile& golden, const std::string& path) {
  // The text goes to a neighbouring name and takes the real one only when complete, so a failed
  // write leaves an existing file at path as it was. The inner block closes the stream before the
  // rename.
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::trunc);
    out << "# Outcomes of the x87 for the operand families, written by numbers_vs_x87 --golden FILE on x86-64.\n"
           "# digest FAMILY COUNT FNV1A64 over every outcome; blocks FAMILY FIRST and the FNV-1a of each\n"
           "# block of "
        << draws_per_block
        << " draws, folded to 32 bits; sample FAMILY INDEX A B INTEGER SINGLE and\n"
           "# OPERATION=ERROR:HIGH:LOW for the operations recorded for that draw.\n";
    for (const FamilyDigests& d : golden.families) {
      char hex[20];
      std::snprintf(hex, sizeof hex, "%016" PRIX64, d.digest);
      out << "digest " << family_name(d.family) << ' ' << d.count << ' ' << hex << '\n';
      for (std::size_t i = 0; i < d.blocks.size(); ++i) {
        // Each line begins with the index of its first digest, which parse_blocks checks: 45
        // blocks give lines starting at 0, 20 and 40.
        if (i % blocks_per_line == 0) out << (i == 0 ? "" : "\n") << "blocks " << family_name(d.family) << ' ' << i;
        std::snprintf(hex, sizeof hex, " %08X", d.blocks[i]);
        out << hex;
      }
      out << '\n';
    }
    for (const Sample& s : golden.samples) {
      char single[12];
      std::snprintf(single, sizeof single, "%08X", s.operands.single_bits);
      out << "sample " << family_name(s.family) << ' ' << s.index << ' ' << extended_text(s.operands.a) << ' '
          << extended_text(s.operands.b) << ' ' << s.operands.integer << ' ' << single;
      for (const RecordedOutcome& r : s.outcomes) out << ' ' << op_name(r.op) << '=' << outcome_text(r.outcome);
      out << '\n';
    }
    // Buffered text may fail to reach the disk only now, so the stream is tested after the flush.
    out.flush();
    if (!out) return false;
  }
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

std::optional<GoldenFile> read_golden(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  GoldenFile golden;
  std::string line;
  // Blank and comment lines are counted too, so the number in an error matches what an editor
  // shows.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, family_text;
    fields >> kind >> family_text;
    const std::optional<Family> family = family_named(family_text);
    FamilyDigests* digests = family ? recorded(golden, *family) : nullptr;
    bool good = family.has_value();
    if (good && kind == "digest") {
      std::string hex;
      FamilyDigests d{*family, 0, 0, {}};
      // A second digest line for the same family is refused, as is a count of zero or less.
      good = digests == nullptr && static_cast<bool>(fields >> d.count >> hex) && d.count > 0 &&
             parse_hex(hex, d.digest);
      if (good) golden.families.push_back(d);
    } else if (good && kind == "blocks") {
      good = digests != nullptr && parse_blocks(fields, *digests);
    } else if (good && kind == "sample") {
      Sample s{*family, 0, {}, {}};
      // The index has to be a draw of the family, since check_family walks draws 0 to count - 1
      // and would pass over a sample outside them.
      good = digests != nullptr && parse_sample(fields, s) && s.index >= 0 && s.index < digests->count;
      if (good) golden.samples.push_back(std::move(s));
    } else {
      good = false;
    }
    if (!good) {
      error = path + ":" + std::to_string(number) + ": not a digest, blocks or sample record";
      return std::nullopt;
    }
  }
  if (golden.families.empty()) {
    error = path + ": no digests";
    return std::nullopt;
  }
  // Block digests arrive over several lines, so a shortfall shows only at the end. check_family
  // relies on the exact number when it indexes recorded.blocks.
  for (const FamilyDigests& d : golden.families) {
    if (d.blocks.size() != static_cast<std::size_t>(blocks_for(d.count))) {
      error = path + ": " + std::string(family_name(d.family)) + " has " + std::to_string(d.blocks.size()) +
              " block digests, not " + std::to_string(blocks_for(d.count));
      return std::nullopt;
    }
  }
  return golden;
}

}  // namespace gb::console::checks
