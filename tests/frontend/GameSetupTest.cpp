// The composition root: the services it makes are the ones the engine and the platform functions reach, the
// preference store keeps its values in the data folder across runs, and a scene that cannot load says so.
#include <gtest/gtest.h>

#include <fstream>

#include "FrontendTestSupport.h"
#include "devices/DesktopUrlHandler.h"
#include "engine/Engine.h"
#include "engine/SilentAudio.h"
#include "game/GameSetup.h"
#include "platform/App.h"
#include "platform/Prefs.h"
#include "support/SceneFixture.h"

namespace pulp {
namespace {

class Setup : public ::testing::Test {
 protected:
  GameOptions options() const {
    GameOptions o;
    o.dataDir = data_.path() / "pulp";
    o.scenes = fixture_.config().scenes;
    o.headless = true;
    return o;
  }
  test::SceneFixture fixture_;
  test::TempDir data_;
};

TEST_F(Setup, TheEngineAndThePlatformReachTheServicesItMade) {
  fixture_.scene("0 Start", R"({"objects": [{"name": "Only"}]})");
  {
    GameSetup setup(options());
    ASSERT_TRUE(setup.start());
    EXPECT_EQ(Prefs::current(), &setup.preferences());
    EXPECT_NE(dynamic_cast<SilentAudio*>(&setup.audio()), nullptr);  // headless plays silently
    EXPECT_EQ(setup.engine().config().seed, 1u);
    App::openUrl("https://pulpparade.example/privacy");
    ASSERT_EQ(setup.urls().addresses().size(), 1u);
    EXPECT_TRUE(setup.urls().launched().empty());
    Prefs::setInt("Coins", 120);
  }
  EXPECT_TRUE(std::filesystem::exists(data_.path() / "pulp" / "prefs.db"));
  // A second run in the same process, as tests and tools do, finds the value on disk.
  GameSetup again(options());
  EXPECT_EQ(Prefs::getInt("Coins"), 120);
}

TEST_F(Setup, ASceneThatCannotLoadFailsTheStart) {
  GameOptions o = options();
  o.scenes = {{"0 Start", data_.path() / "missing.json"}};
  GameSetup setup(o);
  EXPECT_FALSE(setup.start());
}

TEST_F(Setup, SoundsComeFromTheAssetFolderWhenItHasThemElseFromTheBuild) {
  test::TempDir assets;
  const auto found = GameSetup::findSoundDir(assets.path());
  const auto generated = GameSetup::generatedAssetDir();
  EXPECT_TRUE(found == assets.path() / "sounds" || (!generated.empty() && found == generated / "sounds"));
  std::filesystem::create_directories(assets.path() / "sounds");
  test::writeWav((assets.path() / "sounds" / "click.wav").string(), 0.1);
  EXPECT_EQ(GameSetup::findSoundDir(assets.path()), assets.path() / "sounds");
}

}  // namespace
}  // namespace pulp
