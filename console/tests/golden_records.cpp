// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/tests/golden_records.h"

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace gb::console::checks {

namespace {

std::optional<Family> family_named(const std::string& name) {
  for (const Family family : families) {
    if (family_name(family) == name) return family;
  }
  return std::nullopt;
}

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

bool parse_sample(std::istringstream& in, Sample& s) {
  std::string a, b, single;
  if (!(in >> s.index >> a >> b >> s.operands.integer >> single)) return false;
  if (!parse_extended(a, s.operands.a) || !parse_extended(b, s.operands.b)) return false;
  s.operands.single_bits = static_cast<std::uint32_t>(std::stoul(single, nullptr, 16));
  for (Outcome& o : s.outcomes) {
    std::string text;
    if (!(in >> text) || !parse_outcome(text, o)) return false;
  }
  return true;
}

}  // namespace

bool write_golden(const GoldenFile& golden, const std::string& path) {
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::trunc);
    out << "# Outcomes of the x87 for the operand families: digest FAMILY COUNT FNV1A64, then\n"
           "# sample FAMILY INDEX A B INTEGER SINGLE and ERROR:HIGH:LOW for each operation.\n";
    for (const FamilyDigest& d : golden.digests) {
      char hex[20];
      std::snprintf(hex, sizeof hex, "%016" PRIX64, d.digest);
      out << "digest " << family_name(d.family) << ' ' << d.count << ' ' << hex << '\n';
    }
    for (const Sample& s : golden.samples) {
      char single[12];
      std::snprintf(single, sizeof single, "%08X", s.operands.single_bits);
      out << "sample " << family_name(s.family) << ' ' << s.index << ' ' << extended_text(s.operands.a) << ' '
          << extended_text(s.operands.b) << ' ' << s.operands.integer << ' ' << single;
      for (const Outcome& o : s.outcomes) out << ' ' << outcome_text(o);
      out << '\n';
    }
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
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, family_text;
    fields >> kind >> family_text;
    const std::optional<Family> family = family_named(family_text);
    bool good = family.has_value();
    if (good && kind == "digest") {
      std::string hex;
      FamilyDigest d{*family, 0, 0};
      good = static_cast<bool>(fields >> d.count >> hex) && d.count > 0;
      if (good) d.digest = std::stoull(hex, nullptr, 16);
      if (good) golden.digests.push_back(d);
    } else if (good && kind == "sample") {
      Sample s{*family, 0, {}, {}};
      good = parse_sample(fields, s);
      if (good) golden.samples.push_back(s);
    } else {
      good = false;
    }
    if (!good) {
      error = path + ":" + std::to_string(number) + ": not a digest or sample record";
      return std::nullopt;
    }
  }
  if (golden.digests.empty()) {
    error = path + ": no digests";
    return std::nullopt;
  }
  return golden;
}

}  // namespace gb::console::checks
