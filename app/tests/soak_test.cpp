// SPDX-License-Identifier: GPL-2.0-or-later
// A million headless passes of random keys: the run goes the whole way and
// ends with status 0.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "app/tests/run_child.h"
#include "testing/temp_dir.h"

namespace gb::app {
namespace {

constexpr long soak_passes = 1'000'000;

// Every key kind of a key script, the keys the game ignores included.  Enter
// (character 13 in any form) would sooner or later choose QUIT and end the
// run early, so it only ever comes as the sixteenth key of a line, which a
// full buffer loses.
std::string random_key(std::mt19937& random) {
  const auto byte = [&random](int low) { return std::uniform_int_distribution<int>(low, 255)(random); };
  const auto not_enter = [&](int low) {
    int c = byte(low);
    while (c == 13) c = byte(low);
    return c;
  };
  std::ostringstream key;
  switch (std::uniform_int_distribution<int>(0, 8)(random)) {
    case 0: return "left";
    case 1: return "right";
    case 2: return "up";
    case 3: return "down";
    case 4: return "esc";
    case 5: key << "char:" << not_enter(1); break;
    case 6: key << "scan:0x" << std::hex << byte(0); break;
    case 7: key << "raw:" << not_enter(0) << ":" << byte(0); break;
    default: return random() % 2 ? "left" : "right";  // play wants more paddle moves than the rest
  }
  return key.str();
}

std::string soak_script() {
  std::mt19937 random(20260101);
  std::string script = "# random keys\nseed 43200.25\n";
  for (long pass = 2; pass < soak_passes;
       pass += std::uniform_int_distribution<long>(1, 40)(random)) {
    script += std::to_string(pass);
    if (random() % 500 == 0) {  // a full buffer: the last three are lost
      for (int i = 0; i < 15; ++i) script.append(" ").append(random_key(random));
      script += " enter char:13 raw:13:0";
    } else {
      for (int i = std::uniform_int_distribution<int>(1, 3)(random); i > 0; --i)
        script.append(" ").append(random_key(random));
    }
    script += "\n";
  }
  return script;
}

TEST(Soak, AMillionPassesOfRandomKeys) {
  test_support::TempDir dir;
  long passes = 0;
  bool in_order = true;
  std::string pending;
  std::string last_pass;
  const auto on_output = [&](std::string_view chunk) {
    pending += chunk;
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string_view line(pending.data() + start, end - start);
      if (!line.starts_with("{\"pass\":")) continue;
      in_order = in_order && line.substr(8).starts_with(std::to_string(passes) + ",");
      ++passes;
      last_pass = line;
    }
    pending.erase(0, start);
  };
  const testing_support::ChildResult result = testing_support::run_program_streaming(
      {"--headless", "--passes", std::to_string(soak_passes), "--keys",
       dir.write("soak.txt", soak_script()), "--trace", "-"},
      on_output);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(passes, soak_passes);
  EXPECT_TRUE(in_order);
  EXPECT_EQ(last_pass.find("\"end\":\"quit\""), std::string::npos);
  EXPECT_EQ(pending, "");
}

}  // namespace
}  // namespace gb::app
