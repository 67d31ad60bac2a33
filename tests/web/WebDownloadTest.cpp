/*
 * Exercises the download queue end to end, against a local HTTP server and a temporary folder of
 * files. A WebRequest goes to start(), which hands back a shared handle; repeated poll() calls
 * then move the transfer on, and once the handle is done it gives a text, an image or an error.
 * The HTTP tests poll in a loop through runUntilDone, while the file tests expect exactly one poll
 * to be enough. Failures sit in a table that runs one test body per row. The queue set by Web::use
 * outlives a single test, so the test that sets it also clears it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/WebDownloads.h"
#include "platform/Web.h"
#include "support/LocalHttpServer.h"
#include "support/TestImages.h"

namespace pulp {
namespace {

using test::LocalHttpServer;
using ::testing::HasSubstr;
using ::testing::Matcher;
using ::testing::StartsWith;

// Drives the queue the way the main loop does: poll once a frame, sleeping in curl between frames.
WebDownloadPtr runUntilDone(WebDownloads& downloads, const WebDownloadPtr& download) {
  // Gives up after 3000 polls, so a download that hangs becomes a failed expectation and not a
  // stuck test run. The returned handle may therefore be unfinished, which is why some callers
  // assert done() first.
  for (int frame = 0; frame < 3000 && !download->done(); ++frame) {
    downloads.poll();
    // Checked again because the poll above may have just finished the download; waiting then would
    // only waste time.
    if (!download->done()) downloads.waitForActivity(10);
  }
  return download;
}

WebRequest requestFor(std::string url, WebBodyKind kind = WebBodyKind::Text) {
  WebRequest request;
  request.url = std::move(url);
  request.kind = kind;
  return request;
}

class WebDownloadTest : public ::testing::Test {
 protected:
  WebDownloadPtr fetch(WebRequest request) {
    return runUntilDone(downloads, downloads.start(std::move(request)));
  }

  LocalHttpServer server;  // declared first, so the queue closes its connections before the server stops
  WebDownloads downloads;
};

TEST_F(WebDownloadTest, TextBodyArrivesWithItsStatus) {
  server.serve("/catalogue.xml", "<games><game id=\"1\"/></games>", "application/xml");

  const WebDownloadPtr download = fetch(requestFor(server.url("/catalogue.xml")));

  ASSERT_TRUE(download->done());
  EXPECT_EQ(download->error(), "");
  EXPECT_EQ(download->text(), "<games><game id=\"1\"/></games>");
  EXPECT_EQ(download->httpStatus(), 200);
  EXPECT_EQ(download->image(), nullptr);
  EXPECT_FALSE(downloads.busy());
}

TEST_F(WebDownloadTest, PngImageIsDecodedToRgba) {
  const std::string png = test::makePng(5, 3);
  server.serve("/preview.png", png, "image/png");

  const WebDownloadPtr download = fetch(requestFor(server.url("/preview.png"), WebBodyKind::Image));

  ASSERT_EQ(download->error(), "");
  ASSERT_NE(download->image(), nullptr);
  const ImageData& image = *download->image();
  ASSERT_EQ(image.width, 5);
  ASSERT_EQ(image.height, 3);
  ASSERT_EQ(image.rgba.size(), 5u * 3u * 4u);
  // Row 2 times width 5 plus column 4 is pixel 14, so its four bytes start at 56 and end at 59,
  // the last of the 60. A decoder that swapped rows and columns or cut the final row would show up
  // here.
  const std::size_t last = (2 * 5 + 4) * 4;  // pixel (4, 2)
  // The packed value carries the first channel in its top byte, hence the shifts by 24, 16 and 8.
  // Alpha is compared with 0xFF directly.
  const std::uint32_t expected = test::testPixel(4, 2);
  EXPECT_EQ(image.rgba[last], expected >> 24);
  EXPECT_EQ(image.rgba[last + 1], (expected >> 16) & 0xFF);
  EXPECT_EQ(image.rgba[last + 2], (expected >> 8) & 0xFF);
  EXPECT_EQ(image.rgba[last + 3], 0xFF);
  // Decoding does not replace the body: text() still holds the PNG bytes as they were served.
  EXPECT_EQ(download->text(), png);
}

// The cap is inclusive. The AnnouncedLengthOverTheCap row covers the other side of the limit, with
// 1001 bytes against a cap of 1000.
TEST_F(WebDownloadTest, BodyExactlyAtTheCapIsAccepted) {
  server.serve("/exact", std::string(1000, 'a'));
  WebRequest request = requestFor(server.url("/exact"));
  request.maxBytes = 1000;

  const WebDownloadPtr download = fetch(request);

  EXPECT_EQ(download->error(), "");
  EXPECT_EQ(download->text().size(), 1000u);
}

// One bad server or bad address per row: each must end with one short error line and hand out nothing.
struct FailureCase {
  const char* name;
  // A function and not a ready request, because the table is built before any test's server
  // exists. It runs inside the test, so it can also add routes to that server before the address
  // is fetched.
  std::function<WebRequest(LocalHttpServer&)> request;
  // A plain string in a row converts to an exact match; HasSubstr is for messages where just a
  // part is fixed.
  Matcher<std::string> error;
};

// Inherits the plain fixture, so every row gets a fresh server and a fresh queue, and routes added
// by one row cannot leak into another.
class WebDownloadFailureTest : public WebDownloadTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WebDownloadFailureTest, EndsWithOneErrorLineAndNoBody) {
  const WebDownloadPtr download = fetch(GetParam().request(server));

  ASSERT_TRUE(download->done());
  EXPECT_THAT(download->error(), GetParam().error);
  EXPECT_EQ(download->error().find('\n'), std::string::npos);
  EXPECT_EQ(download->text(), "");
  EXPECT_EQ(download->image(), nullptr);
  EXPECT_FALSE(downloads.busy());
}

WebRequest at(LocalHttpServer& server, const char* path, WebBodyKind kind = WebBodyKind::Text) {
  return requestFor(server.url(path), kind);
}

// This helper and the two after it take the request by value and return the changed copy, so that
// they can wrap at() within a single table row.
WebRequest withTotalTimeout(WebRequest request, int ms) {
  request.totalTimeoutMs = ms;
  return request;
}

WebRequest withCap(WebRequest request, std::size_t maxBytes) {
  request.maxBytes = maxBytes;
  return request;
}

WebRequest withSchemes(WebRequest request, std::vector<std::string> schemes) {
  request.schemes = std::move(schemes);
  return request;
}

// Rows without withCap run under the request's default limit, which is where the 1048576 in the
// AnnouncedHugeLength message comes from.
const FailureCase kFailures[] = {
    {"NotFound", [](auto& s) { return at(s, LocalHttpServer::kNotFound); }, "HTTP 404"},
    {"NoRoute", [](auto& s) { return at(s, "/nothing-here"); }, "HTTP 404"},
    {"DripTimesOut", [](auto& s) { return withTotalTimeout(at(s, LocalHttpServer::kDrip), 300); },
     HasSubstr("timed out")},
    {"SilentServerTimesOut", [](auto& s) { return withTotalTimeout(at(s, LocalHttpServer::kSilent), 300); },
     HasSubstr("timed out")},
    {"DroppedHalfWay", [](auto& s) { return at(s, LocalHttpServer::kDropHalfWay); }, HasSubstr("500 bytes")},
    {"EndlessBodyStopsAtTheCap", [](auto& s) { return withCap(at(s, LocalHttpServer::kEndless), 100000); },
     "body over 100000 bytes"},
    {"AnnouncedHugeLength", [](auto& s) { return at(s, LocalHttpServer::kHugeLength); },
     "body over 1048576 bytes"},
    {"AnnouncedLengthOverTheCap",
     [](auto& s) {
       s.serve("/long", std::string(1001, 'a'));
       return withCap(at(s, "/long"), 1000);
     },
     "body over 1000 bytes"},
    {"WrongContentTypeIsNoImage",
     [](auto& s) { return at(s, LocalHttpServer::kWrongType, WebBodyKind::Image); },
     "not a PNG or JPEG image"},
    {"ImageHeaderOverTheSizeLimit",
     [](auto& s) {
       // The file is a tiny 2x2 PNG whose header claims 20000x20000. At four bytes a pixel that
       // would decode to 1.6 billion bytes, so the size must be refused from the header.
       s.serve("/huge.png", test::withPngSize(test::makePng(2, 2), 20000, 20000), "image/png");
       return at(s, "/huge.png", WebBodyKind::Image);
     },
     "image 20000x20000 over 4096x4096"},
    {"BrokenImageGivesTheDecoderMessage",
     [](auto& s) {
       // A PNG signature takes 8 bytes and its header chunk 25, so 40 bytes keep the whole header
       // and break off 7 bytes later. The size check passes and the failure has to come from the
       // decoder.
       s.serve("/cut.png", test::makePng(8, 8).substr(0, 40), "image/png");
       return at(s, "/cut.png", WebBodyKind::Image);
     },
     ::testing::Not(::testing::IsEmpty())},
    {"RedirectLoop", [](auto& s) { return at(s, LocalHttpServer::kRedirectLoop); }, HasSubstr("redirects")},
    // file is allowed for the first address here, and still no redirect may reach it.
    {"RedirectToFile",
     [](auto& s) {
       WebRequest request = withSchemes(at(s, LocalHttpServer::kRedirectToFile), {"http", "file"});
       // With the whole file system as root, the root check cannot be what stops this request; the
       // refusal has to come from the redirect rule.
       request.fileRoot = "/";
       return request;
     },
     HasSubstr("file")},
    {"RedirectToAnotherScheme",
     [](auto& s) {
       s.redirect("/to-https", "https://127.0.0.1:" + std::to_string(s.port()) + "/catalogue.xml");
       return withSchemes(at(s, "/to-https"), {"http"});
     },
     HasSubstr("https")},
    {"SchemeNotAllowed", [](auto& s) { return withSchemes(at(s, "/x"), {"https"}); },
     "scheme not allowed: http"},
    {"UnknownScheme", [](auto&) { return requestFor("market://details?id=some.game"); },
     "scheme not allowed: market"},
    {"NotAnAddress", [](auto&) { return requestFor("no address at all"); },
     ::testing::Not(::testing::IsEmpty())},
};

// The row name becomes the end of the test name, as in
// BadServers/WebDownloadFailureTest.EndsWithOneErrorLineAndNoBody/NotFound. GoogleTest needs these
// names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BadServers, WebDownloadFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(WebDownloadTest, RedirectsStopAfterThree) {
  // The handle is dropped on purpose: the RedirectLoop row checks the error, and here the server's
  // own hit count shows when the queue stopped asking.
  fetch(at(server, LocalHttpServer::kRedirectLoop));

  EXPECT_EQ(server.hits(LocalHttpServer::kRedirectLoop), 4);  // the first request and three redirects
}

TEST_F(WebDownloadTest, RedirectWithinTheAllowedSchemesIsFollowed) {
  server.serve("/catalogue.xml", "<games/>");
  server.redirect("/old", "/catalogue.xml");

  const WebDownloadPtr download = fetch(at(server, "/old"));

  EXPECT_EQ(download->error(), "");
  EXPECT_EQ(download->text(), "<games/>");
}

TEST_F(WebDownloadTest, SlowTransferDoesNotHoldBackOthers) {
  server.serve("/fast", "quick");
  WebRequest slow = at(server, LocalHttpServer::kSilent);
  // The handle must stay in scope, since a download that nobody holds is dropped and busy() would
  // then prove nothing.
  const WebDownloadPtr stalled = downloads.start(slow);

  // Both transfers share one queue, so these polls drive the stalled one too. A queue working
  // strictly in turn would not reach the fast one while the first was pending.
  const WebDownloadPtr fast = fetch(at(server, "/fast"));

  EXPECT_EQ(fast->text(), "quick");
  EXPECT_FALSE(stalled->done());
  EXPECT_TRUE(downloads.busy());
}

TEST_F(WebDownloadTest, DownloadThatNobodyHoldsIsDropped) {
  WebDownloadPtr abandoned = downloads.start(at(server, LocalHttpServer::kSilent));
  downloads.poll();
  ASSERT_TRUE(downloads.busy());

  // Letting go of the caller's handle is the way to cancel. Whatever the queue keeps for itself
  // must not count as a holder, or the transfer would stay busy.
  abandoned.reset();
  downloads.poll();

  EXPECT_FALSE(downloads.busy());
}

// Uses no fixture because the queue has to be destroyed in the middle of the test, while the
// server and the handle live on. The handle must stay readable after its queue is gone.
TEST(WebDownloadsLifetime, ClosingTheQueueEndsPendingDownloads) {
  LocalHttpServer server;
  WebDownloadPtr pending;
  {
    WebDownloads downloads;
    pending = downloads.start(requestFor(server.url(LocalHttpServer::kSilent)));
    downloads.poll();
  }
  EXPECT_TRUE(pending->done());
  EXPECT_EQ(pending->error(), "cancelled");
}

TEST(WebEntry, StartsOnTheQueueInUseAndFailsWithoutOne) {
  // Clears whatever queue was set before, so the result does not depend on which tests ran
  // earlier.
  Web::use(nullptr);
  // Even without a queue the caller gets a handle that can be used, already done and carrying an
  // error, with no poll needed.
  const WebDownloadPtr orphan = Web::get(requestFor("http://127.0.0.1/x"));
  EXPECT_TRUE(orphan->done());
  EXPECT_FALSE(orphan->error().empty());

  LocalHttpServer server;
  server.serve("/hello", "hello");
  WebDownloads downloads;
  Web::use(&downloads);
  const WebDownloadPtr download = runUntilDone(downloads, Web::get(requestFor(server.url("/hello"))));
  // Must come before the local queue goes out of scope, or a later Web::get could reach a
  // destroyed object.
  Web::use(nullptr);
  EXPECT_EQ(download->text(), "hello");
}

// file:// addresses: read at start, reported at the next poll, and only inside the request's root.
class WebFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so different tests running at the same time do
    // not delete each other's files.
    base = std::filesystem::temp_directory_path() /
           ("pulp_web_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, such as link.txt, which would make
    // create_symlink throw.
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "root" / "sub");
    write(base / "root" / "sub" / "catalogue.xml", "<games/>");
    write(base / "root" / "icon.png", test::makePng(4, 4));
    // Lies beside the root and not in it: this is the file the escape attempts aim for.
    write(base / "secret.txt", "outside");
  }
  void TearDown() override { std::filesystem::remove_all(base); }

  static void write(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the next step reads them. Binary mode keeps the PNG data unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  WebRequest fileRequest(const std::string& path, WebBodyKind kind = WebBodyKind::Text) const {
    WebRequest request = requestFor("file://" + path, kind);
    request.schemes = {"http", "https", "file"};
    request.fileRoot = (base / "root").string();
    return request;
  }

  // Refused requests go through here as well, so an error must wait for the poll just like a body.
  // The checks are EXPECT and not ASSERT because ASSERT needs a function that returns void.
  WebDownloadPtr fetchAtNextPoll(WebRequest request) {
    WebDownloadPtr download = downloads.start(std::move(request));
    EXPECT_FALSE(download->done()) << "results wait for the next poll";
    EXPECT_TRUE(downloads.busy());
    downloads.poll();
    EXPECT_TRUE(download->done());
    EXPECT_FALSE(downloads.busy());
    return download;
  }

  std::filesystem::path base;
  WebDownloads downloads;
};

TEST_F(WebFileTest, FileInsideTheRootIsRead) {
  const WebDownloadPtr text =
      fetchAtNextPoll(fileRequest((base / "root" / "sub" / "catalogue.xml").string()));
  EXPECT_EQ(text->error(), "");
  EXPECT_EQ(text->text(), "<games/>");

  const WebDownloadPtr image =
      fetchAtNextPoll(fileRequest((base / "root" / "icon.png").string(), WebBodyKind::Image));
  ASSERT_EQ(image->error(), "");
  ASSERT_NE(image->image(), nullptr);
  EXPECT_EQ(image->image()->width, 4);
}

TEST_F(WebFileTest, RefusesEverythingOutsideTheRoot) {
  std::filesystem::create_symlink(base / "secret.txt", base / "root" / "link.txt");
  // The expected messages quote the resolved root, which differs from base when the temporary
  // folder is itself reached through a link.
  const std::string root = std::filesystem::weakly_canonical(base / "root").string();
  const std::string outside = "file outside " + root;
  struct Case {
    std::string path;
    std::string error;
  };
  // The ways out are a plain path, a parent step, a link, and an escaped slash: %2F..%2F decodes
  // to /../ and so must be decoded before the check. rootless.txt is not created, yet it must be
  // reported as outside and not as missing. The last path is inside the root but is a folder.
  const Case cases[] = {
      {(base / "secret.txt").string(), outside},
      {(base / "root" / ".." / "secret.txt").string(), outside},
      {(base / "root" / "link.txt").string(), outside},
      {root + "%2F..%2Fsecret.txt", outside},
      {(base / "rootless.txt").string(), outside},  // shares the root's name as a prefix only
      {"/etc/passwd", outside},
      {(base / "root" / "sub").string(), "not a file: " + root + "/sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const WebDownloadPtr download = fetchAtNextPoll(fileRequest(c.path));
    EXPECT_EQ(download->error(), c.error);
    EXPECT_EQ(download->text(), "");
  }
}

TEST_F(WebFileTest, FileNeedsTheSchemeAndARoot) {
  // The file is readable under fileRequest's settings, so each refusal below can only come from
  // the one permission taken away.
  const std::string path = (base / "root" / "sub" / "catalogue.xml").string();
  WebRequest noScheme = fileRequest(path);
  noScheme.schemes = {"http", "https"};
  EXPECT_EQ(fetchAtNextPoll(noScheme)->error(), "scheme not allowed: file");

  WebRequest noRoot = fileRequest(path);
  // An empty root means no file may be read, not that every file may.
  noRoot.fileRoot.clear();
  EXPECT_EQ(fetchAtNextPoll(noRoot)->error(), "no file root for file://");
}

TEST_F(WebFileTest, FileOverTheCapIsRefused) {
  WebRequest request = fileRequest((base / "root" / "sub" / "catalogue.xml").string());
  // The file holds the 8 bytes of <games/>, twice the cap, and the message has the same form as
  // for an HTTP body.
  request.maxBytes = 4;
  EXPECT_EQ(fetchAtNextPoll(request)->error(), "body over 4 bytes");
}

}  // namespace
}  // namespace pulp
