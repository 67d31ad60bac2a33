// The main catalogue step and the preview walk against a real local HTTP server: successes, faults of the
// server and of the catalogue text, installed games, and bundled file:// catalogues.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "promotion/CatalogueNumbers.h"
#include "promotion/CatalogueParser.h"
#include "promotion/PromoTestKit.h"

namespace pulp::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<int> frameCounts(const GetSplashLink& l) {
  std::vector<int> counts;
  for (const auto& game : l.GameList) counts.push_back(static_cast<int>(game.DownloadedSprite.size()));
  return counts;
}

class PreviewWalk : public ::testing::Test {
 protected:
  // Serves a main catalogue naming the preview catalogue by a relative address, the preview catalogue and a
  // PNG per frame address ("/f/<game>_<frame>.png", <frame>+1 pixels wide so frames can be told apart).
  void serve(const std::vector<PreviewGame>& games, const std::string& nativeText = "") {
    w.server.serve("/promo/main.xml", catalogue({{"IconLinks", "icons.xml"}, {"NativeAD", "native.xml"}}));
    w.server.serve("/promo/native.xml", nativeText.empty() ? catalogue(previewEntries(games)) : nativeText);
    for (const auto& game : games) {
      for (std::size_t k = 0; k < game.frames.size(); ++k) {
        if (game.frames[k].starts_with("f/")) {
          w.server.serve("/promo/" + game.frames[k], makePng(static_cast<int>(k) + 1, 2), "image/png");
        }
      }
    }
  }
  void run(const std::string& loaderFields = "") {
    w.scenes.scene("Splash", loaderScene(w.server.url("/promo/main.xml"), loaderFields));
    w.start();
    ASSERT_TRUE(w.stepUntil([] { return GetSplashLink::getSplashLink && loader().walkEnded(); }));
  }

  PromoWorld w;
};

TEST_F(PreviewWalk, LoadsEveryGameThatIsNotInstalledAndOffersThePreviews) {
  serve({{"com.pulpparade.rocketroad", {"f/a_0.png", "f/a_1.png"}},
         {"com.pulpparade.installed", {"f/b_0.png"}},
         {"com.pulpparade.cherrypop", {"f/c_0.png", "f/c_1.png", "f/c_2.png"}}});
  w.installed.add("com.pulpparade.installed");

  run();

  EXPECT_TRUE(GameManager::AllGameLoaded);
  EXPECT_EQ(w.store.getString("IconLinks"), "icons.xml");
  EXPECT_EQ(w.store.getString("NativeAD"), "native.xml");
  EXPECT_THAT(loader().DownloadedGameLink,
              ElementsAre("com.pulpparade.rocketroad", "com.pulpparade.cherrypop"));
  EXPECT_THAT(frameCounts(loader()), ElementsAre(2, 3));
  EXPECT_EQ(loader().GameList[1].DownloadedSprite[2].image()->width, 3);  // frames keep catalogue order
  EXPECT_EQ(w.server.hits("/promo/native.xml"), 3);                       // once for each game
  EXPECT_EQ(w.server.hits("/promo/f/b_0.png"), 0);                        // installed: no frames fetched
  EXPECT_EQ(loader().AlreadyInstalled, 1);
  EXPECT_THAT(w.log.errors, ::testing::IsEmpty());

  // The play scene starts the first preview: the game link is the first loaded game's.
  loader().startTask(loader().ShowPreview());
  EXPECT_EQ(GameManager::GameLink, "com.pulpparade.rocketroad");
}

TEST_F(PreviewWalk, InstalledGamesAtTheEndStillOfferTheGamesLoadedBefore) {
  serve({{"com.pulpparade.first", {"f/a_0.png"}},
         {"com.pulpparade.second", {"f/b_0.png"}},
         {"com.pulpparade.third", {"f/c_0.png"}}});
  w.installed.add("com.pulpparade.second");
  w.installed.add("com.pulpparade.third");

  run();

  EXPECT_TRUE(GameManager::AllGameLoaded);
  EXPECT_THAT(loader().DownloadedGameLink, ElementsAre("com.pulpparade.first"));
}

TEST_F(PreviewWalk, EveryGameInstalledOffersNothing) {
  serve({{"com.pulpparade.first", {"f/a_0.png"}}, {"com.pulpparade.second", {"f/b_0.png"}}});
  w.installed.add("com.pulpparade.first");
  w.installed.add("com.pulpparade.second");

  run();

  EXPECT_FALSE(GameManager::AllGameLoaded);
  EXPECT_TRUE(loader().GameList.empty());
  EXPECT_EQ(w.log.holding("no preview game to offer"), 1);
}

// Faults of the server that answers the main catalogue: each ends the run's promotion with one line
// "Interstial" + the reason, stores nothing and starts no walk. The silent server shows that the time-out
// is the loader's setting.
struct MainFault {
  const char* name;
  std::string path;  // a fault route of the local server
  std::string reason;
};

class MainCatalogueFault : public ::testing::TestWithParam<MainFault> {};

TEST_P(MainCatalogueFault, LogsOneLineAndStopsThePromotion) {
  PromoWorld w;
  if (GetParam().path == "/big.xml") w.server.serve("/big.xml", std::string((1u << 20) + 10, 'x'));
  w.scenes.scene("Splash", loaderScene(w.server.url(GetParam().path), "\"catalogueTimeoutMs\": 300"));
  w.start();

  ASSERT_TRUE(w.stepUntil([&] { return w.log.holding("Interstial") > 0; }));
  w.stepFor(0.2);

  ASSERT_EQ(w.log.holding("Interstial"), 1);
  const auto line = std::find_if(w.log.lines.begin(), w.log.lines.end(),
                                 [](const std::string& l) { return l.starts_with("Interstial"); });
  ASSERT_NE(line, w.log.lines.end());
  EXPECT_THAT(*line, HasSubstr(GetParam().reason));
  EXPECT_FALSE(w.store.hasKey("IconLinks"));
  EXPECT_FALSE(w.store.hasKey("NativeAD"));
  EXPECT_FALSE(GameManager::AllGameLoaded);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MainCatalogueFault,
    ::testing::Values(MainFault{"NotFound", LocalHttpServer::kNotFound, "HTTP 404"},
                      MainFault{"NeverAnswers", LocalHttpServer::kSilent, "timed out"},
                      MainFault{"BodyOverTheCap", "/big.xml", "body over 1048576 bytes"},
                      MainFault{"EndlessBody", LocalHttpServer::kEndless, "body over 1048576 bytes"},
                      MainFault{"RedirectToFile", LocalHttpServer::kRedirectToFile, "file"}),
    [](const auto& param) { return std::string(param.param.name); });

// Bad catalogue text. Each case serves a main and a preview catalogue and states what the walk leaves.
struct TextCase {
  const char* name;
  std::string mainText;
  std::string nativeText;
  std::vector<std::string> loaded;  // packages of the games offered
  std::vector<int> frames;          // frames of each
  bool offered;                     // AllGameLoaded
  int errorLines;                   // error lines the run writes
};

const std::string kMain = catalogue({{"IconLinks", "i"}, {"NativeAD", "native.xml"}});

std::string nativeWith(std::vector<std::pair<std::string, std::string>> entries) {
  return catalogue(entries);
}

class CatalogueText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CatalogueText, TheWalkOffersOnlyWhatIsSound) {
  const TextCase& c = GetParam();
  PromoWorld w;
  w.server.serve("/main.xml", c.mainText);
  w.server.serve("/native.xml", c.nativeText);
  for (int k = 0; k < 3; ++k)
    w.server.serve("/f" + std::to_string(k) + ".png", makePng(k + 1, 1), "image/png");
  w.scenes.scene("Splash", loaderScene(w.server.url("/main.xml")));
  w.start();

  ASSERT_TRUE(w.stepUntil([&] {
    return w.log.errors.size() >= static_cast<std::size_t>(c.errorLines) && GetSplashLink::getSplashLink &&
           (loader().walkEnded() || c.nativeText.empty());
  }));
  w.stepFor(0.1);

  EXPECT_EQ(GameManager::AllGameLoaded, c.offered);
  EXPECT_EQ(loader().DownloadedGameLink, c.loaded);
  EXPECT_EQ(frameCounts(loader()), c.frames);
  EXPECT_EQ(static_cast<int>(w.log.errors.size()), c.errorLines) << ::testing::PrintToString(w.log.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueText,
    ::testing::Values(
        // A third value without a key is dropped; the pairs before it stand.
        TextCase{"MoreValuesThanKeys",
                 kMain + "",
                 "<dict><key>NumberOfGames</key><string>1</string><key>Game0</key><string>p.zero</string>"
                 "<key>NumberOfImages0</key><string>1</string><key>Game0Image0</key><string>f0.png</string>"
                 "<string>surplus</string></dict>",
                 {"p.zero"},
                 {1},
                 true,
                 0},
        TextCase{"DuplicateKeyInThePreviewCatalogue",
                 kMain,
                 nativeWith({{"NumberOfGames", "1"}, {"Game0", "p.zero"}, {"Game0", "p.zero"}}),
                 {},
                 {},
                 false,
                 3},
        TextCase{"DuplicateKeyInTheMainCatalogue",
                 catalogue({{"IconLinks", "i"}, {"IconLinks", "i"}, {"NativeAD", "native.xml"}}),
                 "",
                 {},
                 {},
                 false,
                 1},
        TextCase{"CountNotANumber",
                 kMain,
                 nativeWith({{"NumberOfGames", "two"}, {"Game0", "p.zero"}, {"Game0Image0", "f0.png"}}),
                 {},
                 {},
                 false,
                 2},
        TextCase{"NegativeCount",
                 kMain,
                 nativeWith({{"NumberOfGames", "-3"}, {"Game0", "p.zero"}, {"Game0Image0", "f0.png"}}),
                 {},
                 {},
                 false,
                 2},
        // A huge count is held to 64, and the walk ends at the first game the catalogue does not list,
        // offering the games before it.
        TextCase{"HugeCount",
                 kMain,
                 nativeWith({{"NumberOfGames", "2000000000"},
                             {"Game0", "p.zero"},
                             {"NumberOfImages0", "1"},
                             {"Game0Image0", "f0.png"}}),
                 {"p.zero"},
                 {1},
                 true,
                 1},
        // A huge frame count is held to 16 and the game keeps the frames the catalogue lists.
        TextCase{"HugeFrameCount",
                 kMain,
                 nativeWith({{"NumberOfGames", "1"},
                             {"Game0", "p.zero"},
                             {"NumberOfImages0", "99999"},
                             {"Game0Image0", "f0.png"},
                             {"Game0Image1", "f1.png"}}),
                 {"p.zero"},
                 {2},
                 true,
                 1},
        // A frame count of 0 or not a number still gives frame 0.
        TextCase{"NoFrameCount",
                 kMain,
                 nativeWith({{"NumberOfGames", "1"},
                             {"Game0", "p.zero"},
                             {"NumberOfImages0", "0"},
                             {"Game0Image0", "f0.png"},
                             {"Game0Image1", "f1.png"}}),
                 {"p.zero"},
                 {1},
                 true,
                 0},
        // Without IconLinks nothing is stored and no walk starts.
        TextCase{"NoIconLinks", catalogue({{"NativeAD", "native.xml"}}), "", {}, {}, false, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PreviewWalk, MainCatalogueWithoutNativeAdStoresIconLinksOnly) {
  w.server.serve("/promo/main.xml", catalogue({{"IconLinks", "icons.xml"}, {"Other", "x"}}));
  w.scenes.scene("Splash", loaderScene(w.server.url("/promo/main.xml")));
  w.start();
  ASSERT_TRUE(w.stepUntil([&] { return !w.log.errors.empty(); }));

  EXPECT_EQ(w.store.getString("IconLinks"), "icons.xml");
  EXPECT_FALSE(w.store.hasKey("NativeAD"));
  EXPECT_EQ(w.server.hits("/promo/native.xml"), 0);
}

// Frames that fail: each is left out with one line; a game left with no frame is left out of the previews
// and the walk goes on with the next game.
TEST_F(PreviewWalk, FailedFramesAreLeftOutAndAGameWithoutFramesIsSkipped) {
  w.server.serve("/promo/f/wide.png", makePng(5000, 1), "image/png");  // over 4096 pixels wide
  w.server.redirect("/promo/f/to-file.png", "file:///etc/passwd");
  serve({{"p.partly", {"f/a_0.png", LocalHttpServer::kWrongType, "f/a_2.png", "/promo/f/wide.png"}},
         {"p.none", {LocalHttpServer::kNotFound, "/promo/f/to-file.png", "file:///etc/hostname"}},
         {"p.last", {"f/c_0.png"}}});

  run("\"imageTimeoutMs\": 2000");

  EXPECT_TRUE(GameManager::AllGameLoaded);
  EXPECT_THAT(loader().DownloadedGameLink, ElementsAre("p.partly", "p.last"));
  EXPECT_THAT(frameCounts(loader()), ElementsAre(2, 1));
  EXPECT_EQ(w.log.holding("preview frame left out"), 5);
  EXPECT_EQ(w.log.holding("scheme not allowed: file"), 1);  // a downloaded catalogue may not name files
  EXPECT_EQ(w.log.holding("p.none has no preview frame"), 1);
}

TEST_F(PreviewWalk, ASilentImageServerTimesOutAtTheLoadersSetting) {
  serve({{"p.slow", {LocalHttpServer::kSilent}}, {"p.fine", {"f/b_0.png"}}});

  run("\"imageTimeoutMs\": 300");

  EXPECT_THAT(loader().DownloadedGameLink, ElementsAre("p.fine"));
  EXPECT_EQ(w.log.holding("timed out"), 1);
}

// A catalogue bundled with the game: relative addresses read against its own file:// address, and files
// outside its folder are refused.
TEST(BundledCatalogue, NamesItsFramesByFileNameAndStaysInItsFolder) {
  PromoWorld w;
  TempDir dir;
  const auto promo = dir.path() / "promo";
  std::filesystem::create_directories(promo);
  auto write = [](const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
  };
  write(promo / "main.xml", catalogue({{"IconLinks", "icons/"}, {"NativeAD", "native.xml"}}));
  write(promo / "native.xml", catalogue(previewEntries({{"p.one", {"one_0.png", "one_1.png"}},
                                                        {"p.out", {"../outside.png"}},
                                                        {"p.two", {"two_0.png"}}})));
  write(promo / "one_0.png", makePng(1, 1));
  write(promo / "one_1.png", makePng(2, 1));
  write(promo / "two_0.png", makePng(3, 1));
  write(dir.path() / "outside.png", makePng(4, 1));
  GetSplashLink::setDefaultCatalogue("file://" + (promo / "main.xml").string(), "");
  w.scenes.scene("Splash", loaderScene(""));  // the scene names no address: the default is used
  w.start();

  ASSERT_TRUE(w.stepUntil([] { return GetSplashLink::getSplashLink && loader().walkEnded(); }));

  EXPECT_TRUE(GameManager::AllGameLoaded);
  EXPECT_THAT(loader().DownloadedGameLink, ElementsAre("p.one", "p.two"));
  EXPECT_THAT(frameCounts(loader()), ElementsAre(2, 1));
  EXPECT_EQ(w.log.holding("file outside"), 1);
}

TEST(BundledCatalogue, TheDemoCatalogueListsFourGamesOfThreeFrames) {
  std::ifstream in(std::filesystem::path(PULP_ASSET_DIR) / "promo" / "native.xml");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const CatalogueParseResult parsed = manipulateXMLString(text);
  ASSERT_TRUE(parsed.map) << parsed.error;
  const CatalogueMap& map = *parsed.map;
  ASSERT_EQ(lenientInt(*map.find("NumberOfGames")), 4);
  for (int n = 0; n < 4; ++n) {
    const std::string game = "Game" + std::to_string(n);
    ASSERT_TRUE(map.contains(game));
    EXPECT_TRUE(map.find(game)->starts_with("com.pulpparade."));
    ASSERT_EQ(lenientInt(*map.find("NumberOfImages" + std::to_string(n))), 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(*map.find(game + "Image" + std::to_string(k)),
                "game" + std::to_string(n) + "_frame" + std::to_string(k) + ".png");
    }
  }
}

}  // namespace
}  // namespace pulp::test
