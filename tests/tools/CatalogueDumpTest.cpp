/*
 * Runs the catalogue dump in process on small fixtures and compares its exit code, standard output
 * and error output exactly. A readable catalogue must give 0, JSON and no error text; an unusable
 * one must give 1, a single reason line and no JSON. Fixtures are written to a temporary folder or
 * served by a local HTTP server, and the cases tables pair an argument with the text expected for
 * it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../../tools/pulptools/CatalogueDump.h"
#include "support/LocalHttpServer.h"
#include "support/SceneFixture.h"

namespace pulp::tools {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist SYSTEM "catalogue.dtd">
<plist version="1.0">
<dict>
)";
constexpr const char* kTail = "</dict>\n</plist>\n";

std::string catalogue(const std::string& entries) {
  return kHead + entries + kTail;
}

// The stream is a temporary, so it is flushed and closed at the end of its statement and the file
// is complete before its path is returned. Missing parent folders are created first, because
// opening a file does not make them.
std::string writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome run(const std::string& argument) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = runDumpCatalogue(argument, out, err);
  return {code, out.str(), err.str()};
}

// One fixture through each way in: a local path (in a folder whose name needs escaping in a URL), a
// file:// URL and an http URL.
TEST(DumpCatalogue, PrintsTheMapAsJsonInDocumentOrder) {
  test::TempDir dir;
  test::LocalHttpServer server;
  const std::string wellFormed = writeFile(dir.path() / "my 100% catalogues" / "main.xml", catalogue(R"(
	<key>IconLinks</key>
	<string>https://example.test/icons.xml</string>
	<key>NativeAD</key>
	<string>native.xml</string>
)"));
  // The expected JSON drops the blanks around the link, leaves `&amp;` undecoded and prints
  // integers as strings. The empty string has another entry after it and comes out as "".
  const std::string entities = writeFile(dir.path() / "entities.xml", catalogue(R"(
	<key>Link</key>
	<string>  https://x.test/?a=1&amp;b=2  </string>
	<key>NumberOfGames</key>
	<integer>5</integer>
	<key>Empty</key>
	<string></string>
	<key>Last</key>
	<integer>12</integer>
)"));
  // The keys are deliberately out of alphabetical order: output from a sorted map would start with
  // Alpha and fail.
  server.serve("/order.xml", catalogue(R"(
	<key>Zeta</key><string>last letter</string>
	<key>Alpha</key><string>first letter</string>
	<key>Mid</key><string>middle</string>
	<key>Zeta2</key><integer>26</integer>
)"));

  struct Case {
    std::string argument;
    std::string json;
  };
  const Case cases[] = {
      {wellFormed, R"({
  "IconLinks": "https://example.test/icons.xml",
  "NativeAD": "native.xml"
})"},
      {"file://" + entities, R"({
  "Link": "https://x.test/?a=1&amp;b=2",
  "NumberOfGames": "5",
  "Empty": "",
  "Last": "12"
})"},
      {server.url("/order.xml"), R"({
  "Zeta": "last letter",
  "Alpha": "first letter",
  "Mid": "middle",
  "Zeta2": "26"
})"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.argument);
    EXPECT_EQ(outcome.code, 0) << c.argument << ": " << outcome.err;
    EXPECT_EQ(outcome.out, c.json + "\n") << c.argument;
    EXPECT_EQ(outcome.err, "") << c.argument;
  }
}

TEST(DumpCatalogue, GivesTheGamesReasonForGivingUp) {
  test::TempDir dir;
  test::LocalHttpServer server;
  // Both entries hold the same value, so the repeated key alone is enough for a refusal, even
  // where no information would be lost.
  const std::string duplicate = writeFile(dir.path() / "duplicate.xml", catalogue(R"(
	<key>Game0</key><string>same</string>
	<key>Game0</key><string>same</string>
)"));
  // Here the empty string is the last value and is not counted, which leaves one value for two
  // keys. This differs from an empty string in the middle, which the test above expects to be
  // kept.
  const std::string fewerValues = writeFile(dir.path() / "short.xml", catalogue(R"(
	<key>Game0</key><string>a</string>
	<key>Game1</key><string></string>
)"));
  // 1048577 blanks, one byte over the limit of 1048576. Blanks are no catalogue either, so the
  // expected reason also shows that size is judged before content.
  const std::string huge = writeFile(dir.path() / "huge.xml", std::string((1u << 20) + 1, ' '));

  struct Case {
    std::string argument;
    std::string reason;
  };
  const Case cases[] = {
      {duplicate, "duplicate key \"Game0\""},
      {fewerValues, "fewer values (1) than keys (2)"},
      {server.url(test::LocalHttpServer::kNotFound), "HTTP 404"},
      {huge, "body over 1048576 bytes"},
      {"ftp://127.0.0.1/main.xml", "scheme not allowed: ftp"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.argument);
    EXPECT_EQ(outcome.code, 1) << c.argument;
    // A failed run must leave standard output empty, so that a caller who redirects it never gets
    // partial JSON.
    EXPECT_EQ(outcome.out, "") << c.argument;
    EXPECT_EQ(outcome.err, c.reason + "\n") << c.argument;
  }
}

}  // namespace
}  // namespace pulp::tools
