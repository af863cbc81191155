/*
 * Checks how reports travel from SendAppEvent() and SendAppState() through a ring to the
 * platform's event block, and what is dropped when either is full. The monitor task moves them on
 * while the rig lets time pass, so a test controls how much piles up by when it calls runFor() or
 * reads rig.events().
 */
#include <gmock/gmock.h>

#include "support/rig.h"

namespace kest::platform {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

struct AppEventsTest : testing::Test {
  // Sends the texts "0" to count - 1, so the last text that arrives shows where reports began to
  // be dropped.
  void sendNumbered(int count) {
    for (int k = 0; k < count; ++k) events.SendAppEvent(AppEventCode::Information, std::to_string(k));
  }

  support::Rig rig;
  // Taken once, when the fixture is built. The test that restarts the rig asks the platform for
  // its events again.
  AppEvents& events = rig.platform().events;
};

TEST_F(AppEventsTest, ReportsReachThePlatformInOrderAfterHalfASecond) {
  events.CurrentAppState = AppStateCode::Running;
  EXPECT_TRUE(events.SendAppEvent(AppEventCode::Error, std::string(100, 'x')));
  EXPECT_TRUE(events.SendAppState(AppStateCode::Stopping, "Application is stopping"));
  rig.runFor(495ms);
  EXPECT_FALSE(events.AppEventEmpty(true));
  rig.runFor(5ms);
  EXPECT_TRUE(events.AppEventEmpty(true));
  EXPECT_THAT(rig.events(),
              ElementsAre(support::event(6, std::string(80, 'x')), support::state(17, "Application is stopping")));
  EXPECT_EQ(rig.library.applicationState(), 9);
}

TEST_F(AppEventsTest, AFullRingKeepsItsReportsAndDropsTheNewOne) {
  // The second round starts from a ring already used once, so its positions run on from there and
  // all 59 places must be free again.
  for (int round = 0; round < 2; ++round) {
    // No time passes between the sends, so nothing empties the ring and report 60 finds it full.
    sendNumbered(59);
    EXPECT_FALSE(events.SendAppEvent(AppEventCode::Information, "too many"));
    ASSERT_EQ(rig.events().size(), 59);
    EXPECT_EQ(rig.events().back().text, "58");
    rig.events().clear();
  }
}

TEST_F(AppEventsTest, AFullBlockDropsReports) {
  // With this task suspended nobody empties the block.
  rig.kernel.taskSuspend(rig.kernel.taskNameToId("tEventLog"));
  sendNumbered(25);
  rig.runFor(1s);
  // The ring is empty even so: the monitor does not hold back reports for a full block. Of 25
  // reports "0" to "19" fit and five are lost.
  EXPECT_TRUE(events.AppEventEmpty(false));
  const EventBlock& block = *rig.library.symbols()._VxSharedMem;
  EXPECT_EQ(block.count, 20);
  EXPECT_EQ(block.entries.back().view(), "19");
}

TEST_F(AppEventsTest, TheMonitorEndsOnAPlatformWithoutTheBlock) {
  // The monitor looks for the block at its start, so the restart is needed for the missing symbol
  // to take effect.
  rig.library.symbols()._hVxServiceEvent = nullptr;
  rig.restart();
  EXPECT_EQ(rig.console, "Error finding Task Entry point\nAppEventMonitorProcess - GetMemorySymbols failed\n");
  EXPECT_EQ(rig.kernel.taskNameToId("AppEventMonitor"), TaskId::None);
  EXPECT_FALSE(rig.platform().events.SendAppEvent(AppEventCode::Error, "lost"));
}

}  // namespace
}  // namespace kest::platform
