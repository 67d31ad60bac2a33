// The desktop URL handler: which addresses pass, that every one is logged and kept, and that only web pages
// reach the desktop's browser, only when the player asked, as one argument with no shell in between.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devices/DesktopUrlHandler.h"
#include "platform/Log.h"
#include "support/SceneFixture.h"

namespace pulp {
namespace {

struct Address {
  const char* url;
  bool accepted;
  bool toBrowser;  // when links are opened
};

const Address kAddresses[] = {
    {"market://details?id=com.pulpparade.rocketroad", true, false},
    {"samsungapps://ProductDetail/com.pulpparade.rocketroad", true, false},
    {"itms-apps://itunes.apple.com/app/id123456", true, false},
    {"amzn://apps/android?p=com.pulpparade.rocketroad", true, false},
    {"https://pulpparade.example/privacy", true, true},
    {"HTTPS://pulpparade.example/privacy", true, true},
    {"http://pulpparade.example/privacy", false, false},
    {"file:///etc/passwd", false, false},
    {"javascript:alert(1)", false, false},
    {"intent://scan/#Intent;scheme=zxing;end", false, false},
    {"https://", false, false},
    {"market:/details?id=x", false, false},
    {"https://pulpparade.example/a b", false, false},
    {"https://pulpparade.example/\nsecond line", false, false},
    {" https://pulpparade.example/", false, false},
    {"", false, false},
};

// A stand-in for xdg-open that writes how many arguments it got and each of them to a file.
class FakeBrowser {
 public:
  FakeBrowser() {
    program_ = dir_.path() / "fake-open";
    std::ofstream(program_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '"
                            << (dir_.path() / "calls").string() << "'\n";
    std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
  }
  std::string program() const { return program_.string(); }
  std::string calls() const {
    std::ifstream in(dir_.path() / "calls");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  test::TempDir dir_;
  std::filesystem::path program_;
};

class UrlHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::setSink([this](std::string_view line, bool) { log_.emplace_back(line); });
  }
  void TearDown() override {
    Log::setSink({});
    Log::setEcho(true);
  }
  std::vector<std::string> log_;
};

TEST_F(UrlHandler, AcceptsStoreLinksAndWebPagesOnlyAndLogsEveryAddress) {
  FakeBrowser browser;
  DesktopUrlHandler handler(false, browser.program());
  for (const auto& a : kAddresses) {
    SCOPED_TRACE(a.url);
    log_.clear();
    EXPECT_EQ(DesktopUrlHandler::accepts(a.url), a.accepted);
    EXPECT_EQ(handler.open(a.url), a.accepted);
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.front().rfind("open url: ", 0), 0u);
    EXPECT_EQ(log_.size(), a.accepted ? 1u : 2u);  // a refusal says so on a line of its own
    for (const auto& line : log_) EXPECT_EQ(line.find('\n'), std::string::npos);
  }
  ASSERT_EQ(handler.addresses().size(), std::size(kAddresses));
  EXPECT_EQ(handler.addresses()[4], "https://pulpparade.example/privacy");
  // Without --open-links nothing ever reaches the desktop.
  handler.waitForLaunched();
  EXPECT_TRUE(handler.launched().empty());
  EXPECT_EQ(browser.calls(), "");
}

TEST_F(UrlHandler, WithOpenLinksOnlyWebPagesGoToTheBrowserAsOneArgument) {
  FakeBrowser browser;
  DesktopUrlHandler handler(true, browser.program());
  std::string expected;
  for (const auto& a : kAddresses) {
    handler.open(a.url);
    if (a.toBrowser) expected += std::string("1\n") + a.url + "\n";
  }
  // Shell syntax in an address stays part of the address.
  const std::string tricky = "https://pulpparade.example/?q=$(id>pwned);id>pwned2&x='y'`id>pwned3`";
  ASSERT_TRUE(handler.open(tricky));
  expected += "1\n" + tricky + "\n";
  handler.waitForLaunched();
  // The browsers run side by side, so their calls may land in any order: compare them as sorted lists.
  auto calls = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string count, url; std::getline(in, count) && std::getline(in, url);)
      out.push_back(count + " " + url);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(calls(browser.calls()), calls(expected));
  EXPECT_EQ(handler.launched().size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(browser.dir() / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned2"));
  EXPECT_FALSE(std::filesystem::exists("pwned3"));
}

TEST_F(UrlHandler, AMissingBrowserIsLoggedAndTheAddressStillCounts) {
  DesktopUrlHandler handler(true, "/nonexistent/pulp-browser");
  EXPECT_TRUE(handler.open("https://pulpparade.example/"));
  EXPECT_TRUE(handler.launched().empty());
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_NE(log_[1].find("could not start"), std::string::npos);
}

}  // namespace
}  // namespace pulp
