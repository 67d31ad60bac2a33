// Addresses written in catalogues: relative ones resolve against the catalogue's own address, and what
// they may reach depends on whether the catalogue was downloaded or bundled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "promotion/CatalogueSource.h"

namespace pulp {
namespace {

using ::testing::ElementsAre;

// base is the catalogue's own address and address is the text written inside it.
struct ResolveCase {
  std::string base;
  std::string address;
  std::string expected;
};

// The base's query and fragment are dropped before its folder is taken, so "main.xml?v=2#top" with
// "f/a.png" gives "/promo/f/a.png". A host without a path gets a slash. Schemes are recognised in
// either case and kept as written, and an empty address stays empty instead of becoming the
// folder.
TEST(CatalogueAddresses, ResolveAgainstTheCataloguesOwnAddress) {
  const std::vector<ResolveCase> cases = {
      {"http://127.0.0.1:8080/promo/main.xml", "native.xml", "http://127.0.0.1:8080/promo/native.xml"},
      {"http://host/promo/main.xml?v=2#top", "f/a.png", "http://host/promo/f/a.png"},
      {"http://host/promo/main.xml", "/top.png", "http://host/top.png"},
      {"https://host/promo/main.xml", "//cdn.host/x.png", "https://cdn.host/x.png"},
      {"http://host/promo/main.xml", "HTTPS://other/x.png", "HTTPS://other/x.png"},
      {"file:///data/promo/main.xml", "game0_frame0.png", "file:///data/promo/game0_frame0.png"},
      {"http://host", "a.png", "http://host/a.png"},
      {"http://host/promo/main.xml", "", ""},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(resolveAddress(c.base, c.address), c.expected) << c.base << " + " << c.address;
  }
}

TEST(CatalogueAddresses, ABundledCatalogueMayNameFilesInItsFolderOnly) {
  const CatalogueSource bundled = CatalogueSource::configured("file:///data/pro%20mo/main.xml", "", {});
  // The root is a decoded file path, not a URL: "%20" becomes a space and the closing slash stays.
  EXPECT_EQ(bundled.fileRoot, "/data/pro mo/");
  const WebRequest own = bundled.catalogueRequest();
  EXPECT_THAT(own.schemes, ElementsAre("http", "https", "file"));
  EXPECT_EQ(own.fileRoot, "/data/pro mo/");

  // A catalogue it names by file keeps the folder; one it names on the web loses it.
  EXPECT_EQ(bundled.named("native.xml").fileRoot, "/data/pro mo/");
  const CatalogueSource web = bundled.named("https://host/native.xml");
  EXPECT_TRUE(web.fileRoot.empty());
  // Even for a file address, the request made from a web catalogue lists only the web schemes.
  EXPECT_THAT(web.imageRequest("file:///data/pro%20mo/a.png").schemes, ElementsAre("http", "https"));

  // A configured root wins over the catalogue's folder.
  EXPECT_EQ(CatalogueSource::configured("file:///data/promo/main.xml", "/data", {}).fileRoot, "/data");
  // The configured root counts only when the main catalogue is itself a file.
  EXPECT_TRUE(CatalogueSource::configured("http://host/main.xml", "/data", {}).fileRoot.empty());
}

TEST(CatalogueAddresses, RequestsCarryTheLimitsOfTheirKind) {
  PromotionLimits limits;
  // Only the catalogue timeout is changed, so the other figures checked below are defaults, and
  // the image timeout must stay at 30000.
  limits.catalogueTimeoutMs = 300;
  const CatalogueSource source = CatalogueSource::configured("http://host/main.xml", "", limits);

  const WebRequest catalogue = source.catalogueRequest();
  EXPECT_EQ(catalogue.kind, WebBodyKind::Text);
  // 1u << 20 is 1048576 bytes, or 1 MiB; images get eight times that.
  EXPECT_EQ(catalogue.maxBytes, 1u << 20);
  EXPECT_EQ(catalogue.totalTimeoutMs, 300);

  const WebRequest image = source.imageRequest("a.png");
  EXPECT_EQ(image.url, "http://host/a.png");
  EXPECT_EQ(image.kind, WebBodyKind::Image);
  EXPECT_EQ(image.maxBytes, 8u << 20);
  EXPECT_EQ(image.totalTimeoutMs, 30000);
  EXPECT_EQ(image.maxImageSide, 4096);
  EXPECT_EQ(image.connectTimeoutMs, 5000);
}

}  // namespace
}  // namespace pulp
