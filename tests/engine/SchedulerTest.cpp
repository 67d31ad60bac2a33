/*
 * Checks when tasks and delayed calls run, in game time, and what ends them. A task runs up to its
 * first wait inside the call that starts it and resumes in later frames; it goes away when it
 * finishes or when the object that owns it is destroyed. Delayed calls name an operation and can
 * be cancelled by that name, or all at once.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/Engine.h"
#include "engine/Scheduler.h"
#include "platform/Clock.h"
#include "platform/Scenes.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Probe::registerType();
    Probe::journal().clear();
    scenes.scene("A", R"({"objects": [{"name": "owner", "components": [{"type": "Probe", "label": "p"}]},
                                      {"name": "other", "components": [{"type": "Probe", "label": "q"}]}]})");
    engine = std::make_unique<Engine>(scenes.config());
    ASSERT_TRUE(engine->start());
    probe = Scenes::findActive("owner").get<Probe>();
  }
  SceneFixture scenes;
  std::unique_ptr<Engine> engine;
  // Points into the owner object of the loaded scene and is valid only until that object is
  // destroyed.
  Probe* probe = nullptr;
};

// Keeps a reference across its waits, so the vector has to outlive the task.
Task waitingTask(std::vector<double>& stamps) {
  stamps.push_back(Clock::time());  // runs at once, inside startTask
  co_await waitSeconds(0.3);
  stamps.push_back(Clock::time());
  co_await nextFrame();
  stamps.push_back(Clock::time());
  // A wait of zero still gives up the frame: it resumes one step later, not at once.
  co_await waitSeconds(0);
  stamps.push_back(Clock::time());
}

TEST_F(SchedulerTest, TasksRunAtOnceThenResumeOnTheGameClock) {
  std::vector<double> stamps;
  engine->run(0.5);
  probe->startTask(waitingTask(stamps));
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_DOUBLE_EQ(stamps[0], 0.5);
  // Stops one step short of the 0.3 seconds, so the next step is the first at which the wait is
  // over: 0.5 + 0.3 = 0.8.
  engine->run(0.3 - Clock::kStep);
  EXPECT_EQ(stamps.size(), 1u);  // not a frame early
  engine->step();
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_NEAR(stamps[1], 0.8, 1e-9);
  engine->step();
  engine->step();
  ASSERT_EQ(stamps.size(), 4u);
  EXPECT_NEAR(stamps[2], 0.8 + Clock::kStep, 1e-9);
  EXPECT_NEAR(stamps[3], 0.8 + 2 * Clock::kStep, 1e-9);
  EXPECT_EQ(engine->taskScheduler().taskCount(), 0u);
}

Task forever(int& resumes) {
  while (true) {
    co_await nextFrame();
    ++resumes;
  }
}

TEST_F(SchedulerTest, TaskEndsWithItsOwnerNotWithTheComponentItBelongsTo) {
  int mine = 0;
  int lent = 0;
  probe->startTask(forever(mine));
  // A task of this probe's kind but owned by another object lives as long as that other object.
  Component::startTaskOwnedBy(Scenes::findActive("other"), forever(lent));
  engine->step();
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(lent, 1);
  Scenes::findActive("other").destroy();
  engine->step();  // resumes once more, then the owner goes at the end of the frame
  engine->step();
  EXPECT_EQ(lent, 2);
  EXPECT_EQ(mine, 3);
  // What is left is the task of the object named owner; reloading the scene destroys that object
  // and ends the task too.
  EXPECT_EQ(engine->taskScheduler().taskCount(), 1u);
  Scenes::load("A");
  engine->step();
  EXPECT_EQ(engine->taskScheduler().taskCount(), 0u);
}

TEST_F(SchedulerTest, DelayedCallsByNameFireOnceAndCanBeCancelled) {
  probe->invoke("ping", 1.0);
  probe->invoke("ping", 2.0);
  probe->invoke("nothing-here", 0.5);  // an unknown operation logs a line when due and harms nothing
  EXPECT_TRUE(probe->isInvoking("ping"));
  engine->run(1.0);
  EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "p:ping"), 1);
  probe->cancelInvoke("ping");
  EXPECT_FALSE(probe->isInvoking("ping"));
  // Runs past 2.0 seconds, when the second call would have been due.
  engine->run(2.0);
  EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "p:ping"), 1);

  probe->invoke("ping", 0.1);
  probe->invoke("ping", 0.2);
  probe->cancelInvoke();
  engine->run(0.5);
  EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "p:ping"), 1);
}

TEST_F(SchedulerTest, DelayedCallsEndWithTheirObject) {
  probe->invoke("ping", 0.5);
  probe->object().destroy();
  // The object goes at the end of the first frame, well before the call is due at 0.5.
  engine->run(1.0);
  EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "p:ping"), 0);
}

}  // namespace
}  // namespace pulp::test
