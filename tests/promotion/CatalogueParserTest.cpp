/*
 * Checks how promotion catalogues are turned into maps and numbers. A table of documents goes
 * through manipulateXMLString, and each result must hold either the expected pairs in order or the
 * exact failure reason. Separate tests then cover what a parse result owns, how CatalogueMap
 * treats duplicates, lookups and copies, and how catalogue text is read as integers and bounded
 * counts. The table's expectations fix the parser's odd behaviour as well as the tidy cases, so a
 * stricter parser would fail here.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "promotion/CatalogueMap.h"
#include "promotion/CatalogueNumbers.h"
#include "promotion/CatalogueParser.h"

namespace pulp {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A non-empty error marks a failing case, and its entries are then not looked at. Empty entries
// with an empty error still expect success, with a map that holds nothing, as for the empty
// document.
struct ParseCase {
  // Becomes the last part of the test's name, so gtest needs it to be unique within the table and
  // made of letters, digits or underscores.
  const char* name;
  std::string text;
  Entries entries;    // expected pairs in document order, when the parse succeeds
  std::string error;  // expected reason, when it fails
};

// Puts a carriage return before each newline. The input must use bare newlines: text that already
// has "\r\n" would come out as "\r\r\n".
std::string withCrlf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Mixes both recognised value kinds, with an integer between two strings, and has a prolog and
// DOCTYPE ahead of the first key that must leave no trace in the result.
const std::string kWellFormed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist SYSTEM \"catalogue.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n"
    "\t<key>IconLinks</key>\n"
    "\t<string>https://promo.example/icons.xml</string>\n"
    "\t<key>NumberOfGames</key>\n"
    "\t<integer>2</integer>\n"
    "\t<key>NativeAD</key>\n"
    "\t<string>https://promo.example/previews.xml?a=1&amp;b=2</string>\n"
    "</dict>\n"
    "</plist>\n";

// Shared by the LF and CRLF cases, so no carriage return may survive in a key or value. The
// integer stays text and "&amp;" stays escaped.
const Entries kWellFormedEntries = {{"IconLinks", "https://promo.example/icons.xml"},
                                    {"NumberOfGames", "2"},
                                    {"NativeAD", "https://promo.example/previews.xml?a=1&amp;b=2"}};

// Keys and values are counted separately and the nth key takes the nth value, wherever the two
// stand. Surplus values are dropped, but a shortage fails the whole document: in
// "<string>a<key>B</key><string>b</string>" the unclosed "a" does not count, which leaves one
// value for keys A and B. Skipped elements therefore shift pairs: with <true/> after A, the first
// string in the document, "b", goes to A.
std::vector<ParseCase> parseCases() {
  // Closing tags are taken out of a piece and the text around them is joined, so
  // "<key>K</key>1</key>" gives the key "K1". The last value before "</dict>" differs: it stops at
  // the first closing tag of whatever name, so "x</b>y" gives "x".
  return {
      {"WellFormed", kWellFormed, kWellFormedEntries, ""},
      {"CrlfLineEnds", withCrlf(kWellFormed), kWellFormedEntries, ""},
      {"EmptyDocument", "", {}, ""},
      {"EmptyDictionary", "<?xml version=\"1.0\"?>\n<plist>\n<dict>\n</dict>\n</plist>\n", {}, ""},
      {"ValuesPairWithKeysByPositionNotAdjacency",
       "<dict>\n<string>first</string>\n<key>A</key>\n<key>B</key>\n<string>second</string>\n</dict>",
       {{"A", "first"}, {"B", "second"}},
       ""},
      {"KeyWithoutClosingTagIsNoKey",
       "<dict><key>A</key><string>a</string><key>B<string>b</string></dict>",
       {{"A", "a"}},
       ""},
      {"ValueWithoutClosingTagIsNoValue",
       "<dict><key>A</key><string>a<key>B</key><string>b</string></dict>",
       {},
       "fewer values (1) than keys (2)"},
      // Without "</dict>" the last value is cut only at its own closing tag, so the tail stays in it.
      {"MissingDictCloseKeepsTheTailInTheLastValue",
       "<dict><key>A</key><string>a</string>\n</plist>\n",
       {{"A", "a\n</plist>"}},
       ""},
      {"EntityReferencesAreNotDecoded",
       "<key>Title</key><string>Fruit &amp; Co &lt;3</string></dict>",
       {{"Title", "Fruit &amp; Co &lt;3"}},
       ""},
      {"EmptyPiecesBetweenSeparatorsGiveNothing",
       "<key><key>A</key><string><integer><string>a</string><key>B</key><string>b</string></dict>",
       {{"A", "a"}, {"B", "b"}},
       ""},
      {"EmptyKeyElementIsAKey",
       "<key></key><string>x</string><key>B</key><string>b</string></dict>",
       {{"", "x"}, {"B", "b"}},
       ""},
      {"EmptyStringInTheMiddleIsAnEmptyValue",
       "<dict>\n<key>A</key>\n<string></string>\n<key>B</key>\n<string>b</string>\n</dict>",
       {{"A", ""}, {"B", "b"}},
       ""},
      {"EmptyStringLastBeforeDictCloseIsNoValue",
       "<dict>\n<key>A</key>\n<string>a</string>\n<key>B</key>\n<string></string>\n</dict>",
       {},
       "fewer values (1) than keys (2)"},
      {"IntegersAreKeptAsText",
       "<key>Count</key><integer> 5 </integer><key>Offset</key><integer>-12</integer>"
       "<key>Big</key><integer>99999999999</integer></dict>",
       {{"Count", "5"}, {"Offset", "-12"}, {"Big", "99999999999"}},
       ""},
      // A boolean or an array takes no place among the values, and its tags stay in the key before it.
      {"UnrecognisedValuesShiftLaterPairs",
       "<dict>\n<key>A</key>\n<true/>\n<key>B</key>\n<string>b</string>\n<key>C</key>\n<string>c</string>\n"
       "<key>D</key>\n<array>\n<string>d1</string>\n<string>d2</string>\n</array>\n</dict>",
       {{"A\n<true/>", "b"}, {"B", "c"}, {"C", "d1"}, {"D\n<array>", "d2"}},
       ""},
      {"UnrecognisedValueLeavesTheLastKeyWithout",
       "<key>Name</key><string>n</string><key>Score</key><real>1.5</real>\n</dict>",
       {},
       "fewer values (1) than keys (2)"},
      {"MoreValuesThanKeysDropsTheSurplus",
       "<key>A</key><string>a</string><key>B</key><string>b</string><string>c</string></dict>",
       {{"A", "a"}, {"B", "b"}},
       ""},
      {"DuplicateKeyFailsEvenWithEqualValues",
       "<key>A</key><string>same</string><key>A</key><string>same</string></dict>",
       {},
       "duplicate key \"A\""},
      {"KeysAreComparedAfterTrimming",
       "<key>A</key><string>1</string><key> A\t</key><string>2</string></dict>",
       {},
       "duplicate key \"A\""},
      {"DuplicateReasonStaysOnOneLine",
       "<key>A</key>\n<true/>\n<string>1</string><key>A</key>\n<true/>\n<string>2</string></dict>",
       {},
       "duplicate key \"A\\n<true/>\""},
      {"WhiteSpaceTrimmedAtBothEndsOnly",
       "<key> \t\r\n\v\fName\f\v\n\r\t </key><string>  Fruit  Mix \n</string>"
       "<key>Url</key><string>\n\t\thttps://x.example/a b\n\t</string>\n</dict>",
       {{"Name", "Fruit  Mix"}, {"Url", "https://x.example/a b"}},
       ""},
      {"ClosingTagRemovedWherever",
       "<key>K</key>1</key>\n<string>x</string>y</string>\n<key>L</key><string>left</string>right\n"
       "<key>M</key><string>m</string></dict>",
       {{"K1", "xy"}, {"L", "leftright"}, {"M", "m"}},
       ""},
      {"StringClosingTagWinsOverInteger",
       "<key>A</key><integer>5</integer>x</string>\n<key>B</key><string>b</string></dict>",
       {{"A", "5</integer>x"}, {"B", "b"}},
       ""},
      {"LastValueEndsAtTheFirstClosingTag", "<key>A</key><string>x</b>y</string>\n</dict>", {{"A", "x"}}, ""},
  };
}

class CatalogueParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CatalogueParse, GivesTheExpectedMapOrReason) {
  const ParseCase& c = GetParam();
  const CatalogueParseResult result = manipulateXMLString(c.text);
  // Failing cases return early because there is no map to read. The reason is compared in full, so
  // rewording a parser message means changing this table.
  if (!c.error.empty()) {
    EXPECT_FALSE(result.map.has_value());
    EXPECT_EQ(result.error, c.error);
    return;
  }
  // Has to be an ASSERT: reading an empty optional further down would be undefined behaviour. The
  // parser's reason is printed to explain the failure.
  ASSERT_TRUE(result.map.has_value()) << result.error;
  EXPECT_TRUE(result.error.empty());
  Entries got;
  // Copying the entries into a plain vector lets one comparison check their number, order and text
  // together.
  for (const CatalogueMap::Entry& entry : *result.map) got.emplace_back(entry.key, entry.value);
  EXPECT_EQ(got, c.entries);
}

// The lambda replaces gtest's running index with the case name, giving for example
// Documents/CatalogueParse.GivesTheExpectedMapOrReason/EmptyDocument, so a single document can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Documents, CatalogueParse, ::testing::ValuesIn(parseCases()),
                         [](const ::testing::TestParamInfo<ParseCase>& param) { return param.param.name; });

TEST(CatalogueParseText, ResultOwnsItsTextAfterTheDocumentIsGone) {
  auto text = std::make_unique<std::string>(kWellFormed);
  CatalogueParseResult result = manipulateXMLString(*text);
  // Overwrites the characters before freeing them. Freed memory often keeps its old content, so a
  // result that merely pointed into the document could otherwise still read "2" and pass.
  text->assign(text->size(), 'x');
  text.reset();
  ASSERT_TRUE(result.map.has_value());
  EXPECT_EQ(result.map->at("NumberOfGames"), "2");
}

// The reason quotes at most the start of a long key: of 500 characters the first 80 remain,
// followed by "..." inside the quotes.
TEST(CatalogueParseText, LongDuplicateKeyIsShortenedInTheReason) {
  const std::string key(500, 'k');
  const std::string text =
      "<key>" + key + "</key><string>1</string><key>" + key + "</key><string>2</string></dict>";
  const CatalogueParseResult result = manipulateXMLString(text);
  EXPECT_FALSE(result.map.has_value());
  EXPECT_EQ(result.error, "duplicate key \"" + std::string(80, 'k') + "...\"");
}

// A refused insert returns false and changes neither the size nor the stored value. For an absent
// key, find gives a null pointer and at gives nullopt; keys are case-sensitive.
TEST(CatalogueMapTest, RefusesADuplicateAndKeepsTheFirstValue) {
  CatalogueMap map;
  EXPECT_TRUE(map.insert("Game0", "com.pulp.first"));
  EXPECT_FALSE(map.insert("Game0", "com.pulp.second"));
  EXPECT_EQ(map.size(), 1u);
  ASSERT_NE(map.find("Game0"), nullptr);
  EXPECT_EQ(*map.find("Game0"), "com.pulp.first");
  EXPECT_EQ(map.find("Game1"), nullptr);
  EXPECT_EQ(map.at("Game1"), std::nullopt);
  EXPECT_FALSE(map.contains("game0"));
  // A view into a longer buffer finds its key by its own length only.
  const std::string buffer = "Game0Image3";
  EXPECT_EQ(map.at(std::string_view(buffer).substr(0, 5)), "com.pulp.first");
  EXPECT_EQ(CatalogueMap{}.find("Game0"), nullptr);
}

// Uses enough entries to make the map's storage grow, then destroys the original before touching
// the copy, so a copy that still referred to the original's storage would be caught.
TEST(CatalogueMapTest, ManyEntriesKeepOrderAndCopiesStandAlone) {
  constexpr int kCount = 5000;
  auto original = std::make_unique<CatalogueMap>();
  for (int n = 0; n < kCount; ++n)
    ASSERT_TRUE(original->insert("Game" + std::to_string(n), std::to_string(n)));
  CatalogueMap copy = *original;
  original.reset();
  EXPECT_TRUE(copy.insert("Extra", "x"));
  ASSERT_EQ(copy.size(), static_cast<std::size_t>(kCount + 1));
  int position = 0;
  for (const CatalogueMap::Entry& entry : copy) {
    // Position 5000 is the 5001st entry, the one inserted into the copy after the original was
    // gone; it must come after all the copied ones.
    if (position == kCount) {
      EXPECT_EQ(entry.key, "Extra");
      break;
    }
    EXPECT_EQ(entry.key, "Game" + std::to_string(position));
    ++position;
  }
  for (int n = 0; n < kCount; ++n) {
    EXPECT_EQ(copy.at("Game" + std::to_string(n)), std::to_string(n)) << n;
    // Each copied key must also still be known as a duplicate, not just be found.
    EXPECT_FALSE(copy.insert("Game" + std::to_string(n), "again"));
  }
  EXPECT_EQ(copy.find("Game" + std::to_string(kCount)), nullptr);
}

// nullopt means strictInt refuses the text. The lenient result is not listed because it follows
// from this one.
struct NumberCase {
  const char* text;
  std::optional<std::int32_t> strict;
};

// Both readers accept the same texts and differ only on a refusal, where lenientInt gives 0. So
// "-0" and "x" are both 0 to it, while strictInt tells 0 from nullopt. Trailing characters refuse
// the whole text: "12abc" is not 12. Range goes by value, not length: twenty digits ending in 42
// pass, while 2147483648, one above INT32_MAX, is refused rather than wrapped.
TEST(CatalogueNumbersTest, StrictAndLenientReadTheSameGrammar) {
  const NumberCase cases[] = {
      {"5", 5},
      {" 7 ", 7},
      {"-3", -3},
      {"+4", 4},
      {"007", 7},
      {"-0", 0},
      {"\t\r\n12\v\f", 12},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"00000000000000000042", 42},
      {"x", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
      {"- 1", std::nullopt},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(strictInt(c.text), c.strict) << '"' << c.text << '"';
    EXPECT_EQ(lenientInt(c.text), c.strict.value_or(0)) << '"' << c.text << '"';
  }
}

// The result lies between 0 and max, and 0 wins when max is negative: 5 within -3 gives 0, so a
// loop running up to the result does not start.
TEST(CatalogueNumbersTest, ClampCountKeepsLoopsBounded) {
  const struct {
    std::int32_t value, max, expected;
  } cases[] = {
      {-5, 10, 0},  {INT32_MIN, 10, 0},    {0, 10, 0}, {5, 10, 5}, {10, 10, 10},
      {11, 10, 10}, {INT32_MAX, 100, 100}, {5, 0, 0},  {5, -3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clampCount(c.value, c.max), c.expected) << c.value << " within " << c.max;
  }
}

}  // namespace
}  // namespace pulp
