/*
 * Feeds texts with control characters to the log and compares what reaches the sink with the
 * escaped form written out beside each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"

namespace pulp {
namespace {

// Whatever text reaches the log, a call writes exactly one line, and nothing in it can drive a terminal.
TEST(Log, ControlCharactersAreWrittenAsEscapes) {
  struct Case {
    std::string text, written;
  };
  // The nul case passes its length, 3 + 1 + 4 = 8, because a plain literal would end at the nul
  // byte.
  const std::vector<Case> cases = {
      {"plain text stays as it is: 100% {ok}", "plain text stays as it is: 100% {ok}"},
      {"two\nlines", "two\\nlines"},
      {"carriage\r\nreturn", "carriage\\r\\nreturn"},
      {"tab\there", "tab\\there"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"delete\x7f", "delete\\x7f"},
      {"caf\xc3\xa9 stays UTF-8", "caf\xc3\xa9 stays UTF-8"},
  };
  std::vector<std::string> seen;
  Log::setEcho(false);
  Log::setSink([&](std::string_view text, bool) { seen.emplace_back(text); });
  for (const Case& c : cases) Log::line(c.text);
  Log::error("an error\nsplit");
  // Removed before the first ASSERT, which can return early: the sink refers to the local vector.
  Log::setSink({});
  Log::setEcho(true);
  ASSERT_EQ(seen.size(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(seen[i], cases[i].written) << i;
  EXPECT_EQ(seen.back(), "an error\\nsplit");
}

}  // namespace
}  // namespace pulp
