// The promotion downloads come from hosts the game does not control. A host that is slow, silent, cuts the
// body short, never ends it, announces a huge one, labels text as an image, redirects in a loop or to a local
// file, or answers 404 must cost the player nothing: the game plays on, one line says what went wrong, and
// the preview shows nothing, or the frames that did arrive.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <tuple>

#include "engine/Engine.h"
#include "faults/GameSession.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"
#include "promotion/GetSplashLink.h"
#include "support/LocalHttpServer.h"
#include "support/SceneFixture.h"
#include "support/TestImages.h"

namespace pulp::test {
namespace {

// Short time limits for the loader, so a host that stalls fails within the test's patience.
constexpr int kConnectTimeoutMs = 500;
constexpr int kTransferTimeoutMs = 1500;
// The good preview frame's size.
constexpr int kFrameWidth = 24;
constexpr int kFrameHeight = 16;

// Where the bad host stands in for the game's promotion.
enum class Role {
  MainCatalogue,  // the catalogue the game is pointed at
  OnlyFrame,      // the one preview frame of the one promoted game
  SecondFrame,    // the second of two frames; the first arrives
};

struct BadHost {
  const char* name;
  const char* path;          // a fault route of the local server
  const char* catalogueWhy;  // what the line says when it stands in for the catalogue
  const char* frameWhy;      // and for a frame
};

const BadHost kHosts[] = {
    {"slow", LocalHttpServer::kDrip, "timed out", "timed out"},
    {"silent", LocalHttpServer::kSilent, "timed out", "timed out"},
    {"drops the connection half-way", LocalHttpServer::kDropHalfWay, "transfer closed", "transfer closed"},
    {"sends endless data", LocalHttpServer::kEndless, "body over 1048576 bytes", "body over 8388608 bytes"},
    {"announces a huge length", LocalHttpServer::kHugeLength, "body over 1048576 bytes",
     "body over 8388608 bytes"},
    {"labels text as an image", LocalHttpServer::kWrongType, "no IconLinks entry", "not a PNG or JPEG"},
    {"redirects in a loop", LocalHttpServer::kRedirectLoop, "redirects", "redirects"},
    {"redirects to a local file", LocalHttpServer::kRedirectToFile, "file", "file"},
    {"answers 404", LocalHttpServer::kNotFound, "HTTP 404", "HTTP 404"},
};

// Test listings name the case, not its bytes.
const char* roleName(Role role) {
  static const char* const kRoles[] = {"MainCatalogue", "OnlyFrame", "SecondFrame"};
  return kRoles[static_cast<int>(role)];
}
void PrintTo(Role role, std::ostream* out) {
  *out << roleName(role);
}
void PrintTo(const BadHost& host, std::ostream* out) {
  *out << host.name;
}

// Lines about the promotion: its own, and the catalogue loader's download failure line.
std::vector<std::string> promotionLines(const GameSession& session) {
  std::vector<std::string> found;
  for (const std::string& line : session.lines()) {
    if (line.find("promotion") != std::string::npos || line.starts_with("Interstial")) found.push_back(line);
  }
  return found;
}

class BadWebHost : public ::testing::TestWithParam<std::tuple<Role, BadHost>> {
 protected:
  // Serves the catalogues of `role` with the bad host's route in its place; returns the main catalogue.
  std::string serveCatalogues(Role role, const BadHost& host) {
    server.serve("/frame0.png", makePng(kFrameWidth, kFrameHeight), "image/png");
    server.serve("/main.xml", catalogue({{"IconLinks", "icons/"}, {"NativeAD", "native.xml"}}), "text/xml");
    std::vector<std::string> frames;
    if (role == Role::OnlyFrame) frames = {host.path};
    if (role == Role::SecondFrame) frames = {"frame0.png", host.path};
    if (role == Role::MainCatalogue) frames = {"frame0.png"};
    server.serve("/native.xml", previewCatalogue("com.example.orchard", frames), "text/xml");
    return server.url(role == Role::MainCatalogue ? host.path : "/main.xml");
  }

  // The main catalogue names the preview catalogue; the preview catalogue lists one game and its frames.
  static std::string catalogue(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) text += "<key>" + key + "</key><string>" + value + "</string>\n";
    return text + "</dict>\n</plist>\n";
  }
  static std::string previewCatalogue(const std::string& package, const std::vector<std::string>& frames) {
    std::vector<std::pair<std::string, std::string>> entries{
        {"NumberOfGames", "1"}, {"Game0", package}, {"NumberOfImages0", std::to_string(frames.size())}};
    for (std::size_t k = 0; k < frames.size(); ++k)
      entries.emplace_back("Game0Image" + std::to_string(k), frames[k]);
    return catalogue(entries);
  }

  LocalHttpServer server;
  TempDir data;
};

TEST_P(BadWebHost, TheGamePlaysOnWithOneLineAndNoBrokenPreview) {
  const auto& [role, host] = GetParam();
  AutoPlayConfig bot;
  bot.levels = 100;
  GameSession session({.dataDir = data.path(), .seed = 7, .promoUrl = serveCatalogues(role, host)}, bot);
  // The loader's time limits are scene settings: set them as its scene loads, before it starts.
  GetSplashLink* loader = nullptr;
  session.beforeStep = [&] {
    if (loader) return;
    SceneObject object = Scenes::findActive("PromotionLoader");
    if ((loader = object ? object.get<GetSplashLink>() : nullptr)) {
      loader->connectTimeoutMs = kConnectTimeoutMs;
      loader->catalogueTimeoutMs = kTransferTimeoutMs;
      loader->imageTimeoutMs = kTransferTimeoutMs;
    }
  };

  // Plays until the fault has had its effect and two more levels are done: the second of them ran from its
  // start with the promotion settled.
  int levelsAtSettle = -1;
  const auto settled = [&] {
    if (role == Role::MainCatalogue) return !promotionLines(session).empty();
    return loader && loader->walkEnded();
  };
  const bool played = session.play(60LL * 60 * 60, [&] {
    if (levelsAtSettle < 0 && settled()) levelsAtSettle = session.levelsDone();
    return levelsAtSettle >= 0 && session.levelsDone() >= levelsAtSettle + 2;
  });
  ASSERT_TRUE(played) << "levels done " << session.levelsDone() << ", settled at " << levelsAtSettle << "\n"
                      << session.transcript();
  ASSERT_FALSE(session.bot().summary().failed) << session.bot().summary().failure;
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(GetSplashLink::getSplashLink.get(), loader) << "the loader never started with our time limits";

  // One line says what went wrong, naming the reason.
  const std::vector<std::string> lines = promotionLines(session);
  const std::string why = role == Role::MainCatalogue ? host.catalogueWhy : host.frameWhy;
  const std::string faultUrl = server.url(host.path);
  std::vector<std::string> naming;
  for (const std::string& line : lines) {
    if (role == Role::MainCatalogue || line.find(faultUrl) != std::string::npos) naming.push_back(line);
  }
  ASSERT_EQ(naming.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(naming[0].find(why), std::string::npos) << naming[0];

  // The preview: nothing without a frame, else exactly the frame that arrived, on show in the play scene.
  const std::vector<Sprite> frames =
      loader->GameList.empty() ? std::vector<Sprite>{} : loader->GameList[0].DownloadedSprite;
  const SceneObject spot = loader->spriteRenderer;
  if (role == Role::SecondFrame) {
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    ASSERT_TRUE(spot && spot.activeSelf()) << "the frame that arrived is not on show";
    const ImagePtr& shown = spot.get<Image>()->sprite.image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, kFrameWidth);
    EXPECT_EQ(shown->height, kFrameHeight);
  } else {
    // Past the line naming the fault, the loader may say once that the game is left out and once that no
    // preview is offered; nothing repeats.
    EXPECT_LE(lines.size(), role == Role::OnlyFrame ? 3u : 1u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(loader->GameList.empty());
    EXPECT_FALSE(spot && spot.activeSelf()) << "a preview is on show with no frame downloaded";
  }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Role, BadHost>>& param) {
  std::string name = std::string(roleName(std::get<0>(param.param))) + "_";
  for (const char* c = std::get<1>(param.param).name; *c; ++c) {
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, BadWebHost,
                         ::testing::Combine(::testing::Values(Role::MainCatalogue, Role::OnlyFrame,
                                                              Role::SecondFrame),
                                            ::testing::ValuesIn(kHosts)),
                         caseName);

}  // namespace
}  // namespace pulp::test
