// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/option_table.h"

namespace gb::app {

// Matches the whole name exactly, without dashes; the pointer leads into the constant table, so it
// stays valid for the whole run.
const OptionSpec* find_option(std::string_view name) {
  for (const OptionSpec& option : option_table)
    if (option.name == name) return &option;
  return nullptr;
}

// For "fps" the notes become "1 to 1000; default: 60", put in brackets after the help; with
// neither range nor default the help stands alone.
std::string option_help(const OptionSpec& option) {
  std::string notes;
  const bool number = option.kind == OptionKind::whole_number || option.kind == OptionKind::fraction;
  // The largest pass count is only the limit of the counter, not a range to tell.
  if (number && option.high != most_passes)
    notes = std::to_string(option.low) + " to " + std::to_string(option.high);
  if (!option.default_text.empty())
    notes += (notes.empty() ? "default: " : "; default: ") + std::string(option.default_text);
  std::string help(option.help);
  return notes.empty() ? help : help + " (" + notes + ")";
}

std::string setting_keys(std::string_view last_separator) {
  std::vector<std::string_view> keys;
  for (const OptionSpec& option : option_table)
    if (option.setting) keys.push_back(option.name);
  std::string text;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Only the last key gets last_separator before it, and a single key gets no separator at all.
    if (i > 0) text += i + 1 == keys.size() ? last_separator : std::string_view(", ");
    text += keys[i];
  }
  return text;
}

}  // namespace gb::app
