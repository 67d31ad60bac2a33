// The installed-app probe: its log lines with the log switch on and off, a failing query, and the desktop
// list that answers it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "promotion/PromoTestKit.h"

namespace pulp::test {
namespace {

using ::testing::ElementsAre;

// One probe call: the log switch, the package asked for, an optional query failure, and the answer
// and exact log lines that must follow.
struct ProbeCase {
  const char* name;
  // True leaves out the launch line; the answer line and the exception line are written either
  // way.
  bool putOffLogs;
  std::string package;
  std::string failure;  // the query fails with this message when not empty
  bool answer;
  std::vector<std::string> lines;
};

class InstalledAppProbeLines : public ::testing::TestWithParam<ProbeCase> {};

// Compares the whole list of lines, so an extra line or a changed order fails as well. A failing
// query must answer false and write the exception line in place of the answered one.
TEST_P(InstalledAppProbeLines, WritesItsLinesAndAnswers) {
  const ProbeCase& c = GetParam();
  CleanPromotionState clean;
  PromoLog log;
  DesktopInstalledApps installed({"com.pulpparade.rocketroad"});
  // An empty message means that queries succeed, so this can be called for every case.
  installed.failQueriesWith(c.failure);
  InstalledApps::use(&installed);
  AppControllerAds::PutOffLogs = c.putOffLogs;

  EXPECT_EQ(CrossPromotion::IsAppInstalled(c.package), c.answer);
  EXPECT_EQ(log.lines, c.lines);
  // The probe is a local object registered by address, so it has to be unregistered before it goes
  // out of scope. The checks above are EXPECTs, which let a failed test still get here.
  InstalledApps::use(nullptr);
}

const std::string kLaunch = " ********LaunchOtherApp ";
// Written whenever the query itself succeeds, even if the game turns out not to be installed.
const std::string kAnswered = "App Is Installed";

INSTANTIATE_TEST_SUITE_P(
    Cases, InstalledAppProbeLines,
    ::testing::Values(
        ProbeCase{"InstalledLogsOff", true, "com.pulpparade.rocketroad", "", true, {kAnswered}},
        ProbeCase{"InstalledLogsOn", false, "com.pulpparade.rocketroad", "", true, {kLaunch, kAnswered}},
        ProbeCase{
            "NotInstalledStillSaysAnswered", false, "com.pulpparade.other", "", false, {kLaunch, kAnswered}},
        ProbeCase{"EmptyNameIsNotInstalled", true, "", "", false, {kAnswered}},
        ProbeCase{"FailingQueryLogsOff",
                  true,
                  "com.pulpparade.rocketroad",
                  "package manager gone",
                  false,
                  {"exceptionpackage manager gone"}},
        ProbeCase{"FailingQueryLogsOn",
                  false,
                  "com.pulpparade.rocketroad",
                  "package manager gone",
                  false,
                  {kLaunch, "exceptionpackage manager gone"}}),
    [](const auto& param) { return std::string(param.param.name); });

// With no probe registered the call still returns: it answers false and logs the same kind of line
// as a failing query.
TEST(InstalledAppProbe, WithoutAProbeAGameCountsAsNotInstalled) {
  CleanPromotionState clean;
  PromoLog log;
  InstalledApps::use(nullptr);
  EXPECT_FALSE(CrossPromotion::IsAppInstalled("com.pulpparade.rocketroad"));
  EXPECT_THAT(log.lines, ElementsAre("exceptionno installed-app probe"));
}

TEST(InstalledAppProbe, TheLogSwitchIsOnFromProcessStart) {
  CleanPromotionState clean;
  // True here means that the launch line is held back.
  EXPECT_TRUE(AppControllerAds::PutOffLogs);
}

// canshowLogs set to true gives no launch line and false gives one, so the setting carries over to
// PutOffLogs unchanged.
TEST(InstalledAppProbe, TheSplashSettingDecidesTheProbesFirstLine) {
  for (const bool canshowLogs : {false, true}) {
    PromoWorld w;
    w.scenes.scene("P-Splash", std::string(R"({"objects": [{"name": "Splash", "components": [
                                 {"type": "next", "splashTimer": 1, "canshowLogs": )") +
                                   (canshowLogs ? "true" : "false") + "}]}]}");
    w.start();
    w.engine->step();
    // Drops whatever the start and the first step logged, so that only the probe call is counted.
    w.log.clear();
    CrossPromotion::IsAppInstalled("com.pulpparade.rocketroad");
    EXPECT_EQ(w.log.exactly(" ********LaunchOtherApp "), canshowLogs ? 0 : 1) << canshowLogs;
  }
}

TEST(DesktopInstalledApps, TheCommandLineListWinsOverTheDataFolderFile) {
  TempDir dir;
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read. It holds a comment, padding and a blank line, none of which may reach the list.
  std::ofstream(dir.path() / "installed.txt")
      << "# packages on this desk\n  com.pulpparade.a  \n\ncom.pulpparade.b\n";

  EXPECT_THAT(DesktopInstalledApps::configured({}, dir.path()).packages(),
              ElementsAre("com.pulpparade.a", "com.pulpparade.b"));
  // The given list replaces the file's packages rather than adding to them.
  EXPECT_THAT(DesktopInstalledApps::configured({"com.pulpparade.c"}, dir.path()).packages(),
              ElementsAre("com.pulpparade.c"));
  EXPECT_TRUE(DesktopInstalledApps::configured({}, dir.path() / "absent").packages().empty());

  DesktopInstalledApps probe = DesktopInstalledApps::configured({}, dir.path());
  EXPECT_TRUE(probe.query("com.pulpparade.a").launchable);
  EXPECT_FALSE(probe.query("com.pulpparade.c").launchable);
  probe.failQueriesWith("down");
  EXPECT_EQ(probe.query("com.pulpparade.a").error, "down");
  // An empty message ends the failure set above, and the same probe answers again.
  probe.failQueriesWith("");
  EXPECT_TRUE(probe.query("com.pulpparade.a").error.empty());
}

}  // namespace
}  // namespace pulp::test
