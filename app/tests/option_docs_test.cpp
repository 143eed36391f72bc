// SPDX-License-Identifier: GPL-2.0-or-later
// The manual page and the README say what the option table says, both ways:
// every option is described where it belongs, with its value, range and
// default, and nothing is described that the program does not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/tests/run_child.h"

namespace gb::app {
namespace {

using Faults = std::vector<std::string>;

using testing_support::lines_of;
using testing_support::read_file;

// The page's source writes a minus as \-.
std::string plain(std::string text) {
  // The search starts over after each erase, and each erase takes out one backslash, so the loop
  // ends; `\-\-stats` becomes `--stats`.
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  return text;
}

std::string lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for a negative char, which a
  // byte above 0x7F can be.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The long options a piece of text names, "--" left off.
std::set<std::string> options_named(const std::string& text) {
  std::set<std::string> names;
  for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    // A name is a run of lower-case letters and dashes, so `[--frames-list FILE]` gives
    // frames-list; a blank, a bracket, a capital or a digit ends it.
    std::size_t end = at + 2;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
    // Two dashes with no name behind them are passed over, so the set holds no empty name.
    if (end > at + 2) names.insert(text.substr(at + 2, end - at - 2));
  }
  return names;
}

std::set<std::string> options_of(std::initializer_list<OptionUse> uses) {
  std::set<std::string> names;
  for (const OptionSpec& option : option_table)
    if (std::find(uses.begin(), uses.end(), option.use) != uses.end()) names.emplace(option.name);
  return names;
}

// Looks both ways, first for what `found` lacks, then for what it has too much. Disagreements are
// appended instead of failing at once, so one run reports them together. The planted faults below
// search for parts of these wordings.
void compare(const std::set<std::string>& found, const std::set<std::string>& expected,
             const std::string& where, Faults& faults) {
  for (const std::string& name : expected)
    if (!found.contains(name)) faults.push_back(where + " lacks --" + name);
  for (const std::string& name : found)
    if (!expected.contains(name)) faults.push_back(where + " names --" + name + ", which is not there");
}

// The lines of the page from `.SH TITLE` up to the next section.
std::vector<std::string> section(const std::vector<std::string>& page, const std::string& title) {
  // The whole line must equal the heading, so a trailing blank or quotes around the title would
  // hide the section.
  auto from = std::find(page.begin(), page.end(), ".SH " + title);
  // A missing section gives no lines, so compare then reports each expected option as lacking.
  // Returning here also keeps from + 1 from stepping past the end.
  if (from == page.end()) return {};
  auto to = std::find_if(from + 1, page.end(), [](const std::string& l) { return l.starts_with(".SH "); });
  // The heading itself is left out and `.SS` lines stay in, which option_entries needs.
  return {from + 1, to};
}

// The two forms of the synopsis: the window's, then the headless run's.
void check_synopsis(const std::vector<std::string>& page, Faults& faults) {
  const std::vector<std::string> lines = section(page, "SYNOPSIS");
  // Without a `.PP` the split is the end: the whole text counts as the window's form, and the
  // headless form lacks each of its options.
  const auto split = std::find(lines.begin(), lines.end(), ".PP");
  std::string window, headless;
  for (auto l = lines.begin(); l != lines.end(); ++l) (l < split ? window : headless) += *l + '\n';
  compare(options_named(window), options_of({OptionUse::window, OptionUse::any_run}),
          "the window's SYNOPSIS", faults);
  compare(options_named(headless), options_of({OptionUse::headless, OptionUse::any_run}),
          "the headless SYNOPSIS", faults);
}

// One option as the page describes it, for check_entry to hold against its row of the table.
struct Entry {
  std::string name;
  std::string value;  // the italic part of the tag
  // The `.SS` heading in force at the tag, empty before the first heading.
  std::string subsection;
  // The lines after the tag, each ended by a newline.
  std::string body;
};

// `.TP` then the tag: `.BI --scale " N"`, `.B --mute` or `.BR -h ", " --help`.
std::vector<Entry> option_entries(const std::vector<std::string>& page) {
  std::vector<Entry> entries;
  std::string subsection;
  const std::vector<std::string> lines = section(page, "OPTIONS");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(".SS ")) subsection = lines[i].substr(4);
    // A `.TP` on the last line has no tag to read, so it makes no entry.
    if (lines[i] != ".TP" || i + 1 == lines.size()) continue;
    const std::string& tag = lines[++i];
    const std::set<std::string> names = options_named(tag);
    // A tag without a long option keeps its whole text as the name, which compare then reports as
    // not there. In `-h ", " --help` the single dash does not count, so the name is help.
    Entry entry{names.empty() ? tag : *names.rbegin(), "", subsection, ""};
    if (tag.starts_with(".BI ")) {
      const auto open = tag.find('"');
      // Skips the quote and the blank after it: in `.BI --scale " N"` the quotes are at 12 and 15,
      // so one character from 14 is taken, N.
      entry.value = tag.substr(open + 2, tag.rfind('"') - open - 2);
    }
    for (++i; i < lines.size() && lines[i] != ".TP" && !lines[i].starts_with(".SS "); ++i)
      entry.body += lines[i] + '\n';
    // Steps back so that the outer loop's ++i lands on the `.TP` or `.SS` that ended the body;
    // without this every second entry would be lost.
    --i;
    entries.push_back(entry);
  }
  return entries;
}

const char* subsection_of(OptionUse use) {
  // These words must match the page's `.SS` lines exactly. A new use needs its case here, or it
  // falls through to the empty text.
  switch (use) {
    case OptionUse::window: return "Window";
    case OptionUse::any_run: return "Window and headless runs";
    case OptionUse::headless: return "Headless runs";
    case OptionUse::information: return "Information";
  }
  return "";
}

void check_entry(const Entry& entry, const OptionSpec& option, Faults& faults) {
  const std::string where = "the manual page's --" + entry.name;
  if (entry.subsection != subsection_of(option.use))
    faults.push_back(where + " is under " + entry.subsection + ", not " + subsection_of(option.use));
  if (entry.value != option.value)
    faults.push_back(where + " takes '" + entry.value + "', not '" + std::string(option.value) + "'");
  // An option whose upper bound is most_passes is let off, so the page need not print that number.
  const bool ranged = (option.kind == OptionKind::whole_number || option.kind == OptionKind::fraction) &&
                      option.high != most_passes;
  // Searched for as one piece, so the page must write it in this form, such as "1 to 32", without
  // breaking it over two source lines.
  const std::string range = std::to_string(option.low) + " to " + std::to_string(option.high);
  if (ranged && entry.body.find(range) == std::string::npos)
    faults.push_back(where + " does not give its range " + range);
  // Letter case does not count, so a default may open a sentence. An empty default is found in any
  // text, so an option without one passes.
  if (lower(entry.body).find(lower(std::string(option.default_text))) == std::string::npos)
    faults.push_back(where + " does not give its default " + std::string(option.default_text));
}

void check_options(const std::vector<std::string>& page, Faults& faults) {
  std::set<std::string> described;
  for (const Entry& entry : option_entries(page)) {
    if (!described.insert(entry.name).second) faults.push_back("the manual page describes --" + entry.name + " twice");
    // A name that is not in the table has no row to check against; it stays in `described`, and
    // the compare below reports it.
    if (const OptionSpec* option = find_option(entry.name)) check_entry(entry, *option, faults);
  }
  compare(described, options_of({OptionUse::window, OptionUse::any_run, OptionUse::headless, OptionUse::information}),
          "the manual page's OPTIONS", faults);
}

Faults manual_page_faults(const std::string& source) {
  // The backslashes must go before anything else, because options_named looks for two plain
  // dashes.
  const std::vector<std::string> page = lines_of(plain(source));
  Faults faults;
  check_synopsis(page, faults);
  check_options(page, faults);
  std::string files;
  for (const std::string& line : section(page, "FILES")) files += line + '\n';
  // The list must stand on one source line and end with a full stop, as in "volume and speaker."
  if (files.find(setting_keys(" and ") + ".") == std::string::npos)
    faults.push_back("the manual page's FILES does not list the settings " + setting_keys(" and "));
  return faults;
}

// The README's synopsis of the window, `gravelbouncer [--scale N] ...` over
// indented lines, and its list of the settings' keys.
Faults readme_faults(const std::string& text) {
  Faults faults;
  const std::vector<std::string> lines = lines_of(text);
  // If no such line exists the synopsis stays empty, and compare reports each option it should
  // show.
  auto line = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.starts_with("    gravelbouncer ["); });
  std::string synopsis;
  for (; line != lines.end() && line->starts_with("    ") && line->find('[') != std::string::npos; ++line)
    synopsis += *line + '\n';
  compare(options_named(synopsis), options_of({OptionUse::window, OptionUse::any_run}),
          "the README's synopsis", faults);
  for (const OptionSpec& option : option_table) {
    std::string shown = "[--";
    shown.append(option.name);
    if (!option.value.empty()) shown.append(" ").append(option.value);
    shown += ']';
    // An option that is absent was already reported by compare, so only the form of those present
    // is checked. The closing bracket is part of the search: `[--mute X]` does not pass for
    // `[--mute]`.
    if (options_named(synopsis).contains(std::string(option.name)) && synopsis.find(shown) == std::string::npos)
      faults.push_back("the README's synopsis does not show " + shown);
  }
  std::string keys;
  for (const OptionSpec& option : option_table) {
    if (!option.setting) continue;
    keys += (keys.empty() ? "`" : "`, `") + std::string(option.name);
  }
  keys += "`";
  const auto last = keys.rfind("`, `");
  // Turns the last separator into "and", so three keys read `a`, `b` and `c`. The table must hold
  // at least two settings: with fewer there is no separator, and replace throws std::out_of_range.
  keys.replace(last, 4, "` and `");
  // A paragraph may break the list over lines.
  std::string one_line = text;
  std::replace(one_line.begin(), one_line.end(), '\n', ' ');
  if (one_line.find(keys) == std::string::npos) faults.push_back("the README does not list the settings " + keys);
  return faults;
}

std::string source_file(const char* path) { return read_file(std::string(GB_SOURCE_DIR) + "/" + path); }

TEST(OptionDocs, TheManualPageAndTheReadmeSayWhatTheTableSays) {
  const std::string page = source_file("dist/gravelbouncer.6.in");
  // An empty page stops the test here instead of producing a fault for each option.
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(manual_page_faults(page), Faults{});
  const std::string readme = source_file("README.md");
  ASSERT_FALSE(readme.empty());
  EXPECT_EQ(readme_faults(readme), Faults{});
}

// A copy of the real page with one thing changed, and the fault it must show.
TEST(OptionDocs, APlantedDisagreementIsFound) {
  const std::string page = source_file("dist/gravelbouncer.6.in");
  const struct {
    // Written as in the page's raw source, with `\-`, because the change is made before plain
    // runs.
    const char* from;
    const char* to;
    // Part of a message, in plain dashes; it need not be the whole of it.
    const char* fault;
  } plants[] = {
      // An option left out of the page's list, and one that does not exist.
      {".TP\n.B \\-\\-stats\n", ".PP\n.B \\-\\-stats\n", "the manual page's OPTIONS lacks --stats"},
      {".TP\n.B \\-\\-stats\n", ".TP\n.B \\-\\-statistics\n", "names --statistics, which is not there"},
      {".BI \\-\\-scale \" N\"", ".BI \\-\\-scale \" S\"", "--scale takes 'S', not 'N'"},
      {"Whole-number window scale, 1 to 32.", "Whole-number window scale.", "--scale does not give its range 1 to 32"},
      {"60 by default", "by default", "--fps does not give its default 60"},
      {".SS Headless runs\n", ".SS Window\n", "--headless is under Window, not Headless runs"},
      {".RB [ \\-\\-speaker\n", ".RB [ \\-\\-loudspeaker\n", "the window's SYNOPSIS lacks --speaker"},
      {"mute, no\\-sound, volume and speaker.", "mute and no\\-sound.", "does not list the settings"},
  };
  for (const auto& plant : plants) {
    // A fresh copy for each plant, so that one change cannot cause the fault expected of another.
    std::string planted = page;
    const auto at = planted.find(plant.from);
    // Fails when the page was reworded and the plant no longer applies; the plant must then follow
    // the new wording.
    ASSERT_NE(at, std::string::npos) << plant.from;
    planted.replace(at, std::string(plant.from).size(), plant.to);
    const Faults faults = manual_page_faults(planted);
    // One change may cause several faults: `--statistics` in place of `--stats` is one name
    // lacking and one too many.
    const bool found = std::any_of(faults.begin(), faults.end(),
                                   [&](const std::string& f) { return f.find(plant.fault) != std::string::npos; });
    EXPECT_TRUE(found) << plant.fault << "\nfound instead:\n" << testing::PrintToString(faults);
  }

  std::string readme = source_file("README.md");
  const auto at = readme.find(" [--wav FILE]");
  ASSERT_NE(at, std::string::npos);
  // The 13 characters are the blank and `[--wav FILE]`. Exact equality also shows that a missing
  // option is reported once, not again for its form.
  EXPECT_EQ(readme_faults(readme.erase(at, 13)), Faults{"the README's synopsis lacks --wav"});
}

}  // namespace
}  // namespace gb::app
