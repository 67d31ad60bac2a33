#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/AppTestKit.h"
#include "devices/LocalPlayerServices.h"
#include "engine/Engine.h"
#include "game/GameComponents.h"
#include "platform/Clock.h"
#include "platform/Scenes.h"
#include "services/ShowLeaderBoard.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

// A file that cannot be opened gives an empty string, which the JSON parser then rejects by
// throwing.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PlayerServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGameComponents();
    PlayerServices::use(&services);
    // Board starts inactive so that starting the engine sends no report; it is reached as child 0
    // of Screen.
    scenes.scene("A", R"({"objects": [
      {"name": "Signer", "components": [{"type": "PSActivate"}]},
      {"name": "Screen", "children": [
        {"name": "Board", "active": false, "components": [{"type": "ShowLeaderBoard"}]}]}]})");
  }
  // The platform holds a pointer to a fixture member, so it is cleared before that member is
  // destroyed.
  void TearDown() override { PlayerServices::use(nullptr); }

  // Leaves errors out, so tests can compare the whole list in order and count errors separately.
  std::vector<std::string> infoLines() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines) {
      if (!l.isError) out.push_back(l.text);
    }
    return out;
  }
  // Shows the leaderboard screen (again), which reports at every enabling.
  static ShowLeaderBoard* showBoard() {
    SceneObject board = Scenes::findActive("Screen").child(0);
    // Switching off first makes the next line a real change even when the board is already
    // showing.
    board.setActive(false);
    board.setActive(true);
    return board.get<ShowLeaderBoard>();
  }
  static void hideBoard() { Scenes::findActive("Screen").child(0).setActive(false); }
  std::optional<std::int64_t> best() const { return services.bestScore("pulpparade_best_01"); }

  // Declaration order matters: the directory must exist before the service takes its path, and the
  // store before the object that refers to it.
  TempDir data;
  LocalPlayerServices services{{data.path()}};
  MemoryPreferenceStore store;
  UseStore useStore{store};
  LogCapture log;
  SceneFixture scenes;
};

TEST_F(PlayerServicesTest, ASignedOutPlayerSignsInAfterTheDelayAndOnlyThenGetsReports) {
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  engine.step();
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"IsSignIn False", "in SignIN"}));

  // Shown while the sign-in is on its way: no report, no line.
  showBoard();
  hideBoard();
  EXPECT_EQ(services.scoreReports(), 0);

  // The bound is one frame past 0.5 s, about 0.5167 s. Taking off 1e-9 stops clock rounding from
  // adding a turn in which the player is already signed in, which would fail the check inside.
  while (Clock::time() < 0.5 + 1.0 / 60 - 1e-9) {  // the outcome comes 0.5 s after the request
    EXPECT_FALSE(services.isSignedIn());
    engine.step();
  }
  EXPECT_TRUE(services.isSignedIn());
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"IsSignIn False", "in SignIN", "Authenticated True"}));

  // No "BestScore" key: the report sends 0.
  EXPECT_EQ(showBoard()->temp2, 0);
  // The value sent can be read as soon as the board is enabled, but the stored score is checked
  // only after the report has had time to arrive.
  engine.run(0.2);
  EXPECT_EQ(best(), 0);
  store.setInt("BestScore", 42);
  EXPECT_EQ(showBoard()->temp2, 42);
  engine.run(0.2);
  EXPECT_EQ(best(), 42);
  EXPECT_EQ(services.signInRequests(), 1);
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(PlayerServicesTest, AnAlreadySignedInPlayerGetsOneLineAndNoSignInRequest) {
  services.authenticate([](bool) {});  // with no engine running the outcome comes at once
  ASSERT_TRUE(services.isSignedIn());
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  engine.run(1);
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"IsSignIn True"}));
  // The one request is the test's own call above; the scene added none.
  EXPECT_EQ(services.signInRequests(), 1);
}

TEST_F(PlayerServicesTest, AFailedSignInIsLoggedAndLeavesTheLeaderboardAlone) {
  services.setFailSignIn(true);
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  engine.run(1);
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"IsSignIn False", "in SignIN", "Authenticated False"}));
  showBoard();
  engine.run(0.5);
  EXPECT_EQ(services.scoreReports(), 0);
  EXPECT_FALSE(std::filesystem::exists(services.file()));
}

TEST_F(PlayerServicesTest, WithNoPlatformSetTheSignInFailsAtOnce) {
  PlayerServices::use(nullptr);
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  engine.step();
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"IsSignIn False", "in SignIN", "Authenticated False"}));
}

TEST_F(PlayerServicesTest, TheLeaderboardFileKeepsTheBestScoreAndIsReplacedWhole) {
  services.authenticate({});
  std::vector<bool> outcomes;
  // The highest score comes in the middle, so keeping the first (30) or the last (40) would fail;
  // the lower 40 still counts as a report.
  for (std::int64_t score : {30, 50, 40}) {
    services.reportScore(score, "pulpparade_best_01", [&](bool ok) { outcomes.push_back(ok); });
  }
  services.reportScore(7, "other_board_00001", [&](bool ok) { outcomes.push_back(ok); });
  EXPECT_EQ(outcomes, (std::vector<bool>{true, true, true, true}));
  const auto doc = nlohmann::json::parse(readFile(services.file()));
  EXPECT_EQ(doc["leaderboards"]["pulpparade_best_01"]["best"], 50);
  EXPECT_EQ(doc["leaderboards"]["pulpparade_best_01"]["reports"], 3);
  EXPECT_EQ(doc["leaderboards"]["other_board_00001"]["best"], 7);
  EXPECT_FALSE(std::filesystem::exists(services.file().string() + ".tmp"));

  // A failing report writes nothing; the next run of the game reads what is there.
  services.setFailReports(true);
  // 99 beats the stored 50, so a wrongly saved report would show below.
  services.reportScore(99, "pulpparade_best_01", [&](bool ok) { outcomes.push_back(ok); });
  EXPECT_FALSE(outcomes.back());
  // A second service on the same directory has only the file to learn 50 from.
  LocalPlayerServices later({data.path()});
  EXPECT_EQ(later.bestScore("pulpparade_best_01"), 50);
  EXPECT_EQ(later.bestScore("nothing"), std::nullopt);
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(PlayerServicesTest, ADamagedLeaderboardFileLogsOneLineAndStartsEmpty) {
  // The unnamed stream closes at the end of this statement, so the cut-off JSON is on disk before
  // the service is made.
  std::ofstream(data.path() / "leaderboard.json") << "{\"leaderboards\": {\"pulpparade_best_01\": ";
  LocalPlayerServices damaged({data.path()});
  damaged.authenticate({});
  EXPECT_EQ(damaged.bestScore("pulpparade_best_01"), std::nullopt);
  EXPECT_EQ(log.errors(), 1);
  bool ok = false;
  damaged.reportScore(5, "pulpparade_best_01", [&](bool success) { ok = success; });
  EXPECT_TRUE(ok);
  EXPECT_EQ(LocalPlayerServices({data.path()}).bestScore("pulpparade_best_01"), 5);
}

TEST_F(PlayerServicesTest, ASignedOutPlayerCannotReport) {
  // Starts true so that the check fails if the callback is never called.
  bool ok = true;
  services.reportScore(5, "pulpparade_best_01", [&](bool success) { ok = success; });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(std::filesystem::exists(services.file()));
}

}  // namespace
}  // namespace pulp::test
