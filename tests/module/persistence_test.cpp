// The files and logs of the whole application.
#include <gmock/gmock.h>

#include <map>

#include "host/controller/controller.h"
#include "support/datalog_reader.h"
#include "support/temporary_folder.h"

namespace kest::module {
namespace {

using namespace std::chrono_literals;
using support::Datalog;
using testing::ContainsRegex;
using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

class Persistence : public testing::Test {
 protected:
  void SetUp() override { powerCycle(); }

  void powerCycle() {
    controller.reset();
    controller.emplace(queue.emplace(), host::ControllerOptions{.stateFolder = folder.path(),
                                                                .library = {.console = [](std::string_view) {}}});
    ASSERT_TRUE(controller->start());
    queue->runFor(2s);
  }

  Slot slotOf(std::string_view name) {
    const DirectoryRow* row = Directory(controller->module().tables()).resolve(name);
    if (!row) throw std::runtime_error("no value " + std::string(name));
    return row->slot;
  }
  template <class T>
  const T& value(std::string_view name) {
    return controller->module().values().at<T>(slotOf(name));
  }
  void set(std::string_view name, const persistence::ValueCopy& value) {
    controller->call([&, slot = slotOf(name)](Module& module) { EXPECT_TRUE(module.tune(slot, value)); });
  }
  void pressOnBothLogs(const std::string& button) {
    for (const std::string sheet : {"DATALOG_FAST", "DATALOG_SLOW"}) set(sheet + ".DLOG_CMDS." + button, true);
  }
  std::string file(const std::string& name) {
    const auto path = controller->fileSystem.locate(std::string(platform::kApplicationRoot) + "/" + name);
    return folder.read(path.native());
  }

  support::TemporaryFolder folder;
  std::optional<host::EventQueue> queue;
  std::optional<host::Controller> controller;
};

TEST_F(Persistence, WhatWasSavedSurvivesAPowerCycleAndTheRestDoesNot) {
  set("CUST_TREND.QT_TIME_WINDOW", 120);
  set("CUST_TREND.QT_LINE2_COLOR", TextSlot("Blue"));
  set("DATALOG_SLOW.LOAD_50.IN_2", 42.5f);
  controller->call([](Module& module) { EXPECT_EQ(module.update_ee(), persistence::Saved::Yes); });
  set("CUST_TREND.QT_TIME_WINDOW", 300);
  powerCycle();
  EXPECT_EQ(value<int32_t>("CUST_TREND.TIME_WINDOW.I_NAME"), 120);
  EXPECT_EQ(value<TextSlot>("CUST_TREND.QT_LINE2_COLOR").view(), "Blue");
  EXPECT_EQ(value<float>("DATALOG_SLOW.LOAD_50.IN_2"), 42.5f);
}

TEST_F(Persistence, LifeCountersPassThroughAStartAndASnapshotInTheirOwnChannels) {
  controller->call([](Module& module) {
    for (int k = 0; k <= 10; ++k) module.field().logs.conditions.file.EElog(k, k == 10, static_cast<float>(101 + k));
  });
  powerCycle();
  queue->runFor(10s);
  set("COND_MON.SAVE.IN_4", true);
  queue->runFor(1s);
  powerCycle();

  EXPECT_EQ(value<int32_t>("COND_MON.NV_MEM_LOG.COUNT"), 2);
  const std::map<std::string, float> expected{{"STRT_TURB", 101},   {"STRTS_HOT", 102},   {"SD_NUM", 103},
                                              {"SDLOAD1_NUM", 104}, {"SDLOAD2_NUM", 105}, {"TRUNLD2HRS", 108},
                                              {"OSPD_NUM", 111}};
  for (const auto& [block, count] : expected) EXPECT_EQ(value<float>("COND_MON." + block + ".A_NAME"), count) << block;
  EXPECT_EQ(value<float>("COND_MON.RLDHOURS.OUT_1"), 107);
}

TEST_F(Persistence, BothLogsAreWrittenAfterAStopWithAllTheirValues) {
  set("DATALOG_SLOW.MININTVL.NC", 10);
  set("DATALOG_SLOW.STP_DLY.DLY_TIME", 120.0f);  // the turbine is tripped
  pressOnBothLogs("IN_1");
  queue->runFor(3s);
  pressOnBothLogs("IN_2");
  queue->runFor(5s);

  const Datalog fast(file("DATALOG_FAST_DLOG1.log"));
  ASSERT_EQ(fast.variables.size(), 82u);
  EXPECT_NEAR(fast["Speed"].samples.size(), 300, 16);
  EXPECT_EQ(fast.variables[0].source, "DATALOG_SLOW.SPEED");
  EXPECT_EQ(fast.variables[13].source, "KESTK9T_IO.ACT_01");
  EXPECT_EQ(fast.variables[40].source, "NA");
  EXPECT_EQ(fast.variables[60].tag, "TRIP");

  const Datalog trend(file("TREND_DLOG1.log"));
  std::map<std::string, int> counts;
  for (const auto& variable : trend.variables) {
    ++counts[variable.type];
    // All groups begin and end at the same instant.
    EXPECT_EQ(variable.samples.size() * variable.periodMs, trend["Speed"].samples.size() * 10) << variable.tag;
  }
  EXPECT_THAT(counts, ElementsAre(Pair("A4", 62), Pair("I4", 6), Pair("b", 41)));
  EXPECT_NEAR(trend["Speed"].samples.size(), 300, 32);
}

TEST_F(Persistence, ATripReachesTheEventLogAndHasBothDataLogsWritten) {
  controller->board.setProbe(0, 1000);  // beyond the factory setting of the overspeed trip
  queue->runFor(2s);
  const float speed = value<float>("MPU.TURB_SPD.A_NAME");
  ASSERT_GT(speed, 100);
  pressOnBothLogs("IN_1");
  queue->runFor(25s);  // the logs stop 20 s after the trip at power-up, and are written 3 s later

  EXPECT_THAT(
      file("ae_eventlog.csv"),
      ContainsRegex(
          "(^|\n)[0-9]{4}-[A-Z][a-z]{2}-[0-9]{2} [0-9:]{8}\\.[0-9]{3},SHUTDOWNS.ANY.SEL_3,TRIP_03:  Overspeed,,500\n"));
  for (const char* name : {"DATALOG_FAST_DLOG1.log", "TREND_DLOG1.log"}) {
    SCOPED_TRACE(name);
    const Datalog log(file(name));
    ASSERT_GT(log["Speed"].samples.size(), 10u);
    EXPECT_THAT(log["Speed"].samples, Each(DoubleNear(double{speed}, 1)));
    EXPECT_THAT(log["TRIP"].samples, Each(1));
    EXPECT_THAT(log.information, HasSubstr("\rBDX File 17:MANUL_VLV.104.Module\r"));
  }
}

// The disk takes real time here, and the groups must go on meanwhile.
TEST_F(Persistence, AFullPrintAndASaveDoNotHoldUpTheRateGroups) {
  set("DATALOG_SLOW.STP_DLY.DLY_TIME", 120.0f);
  set("DATALOG_SLOW.MININTVL.NC", 10);
  set("DATALOG_SLOW.USE_FILE.IN_2", false);
  set("DATALOG_SLOW.EVENT_STRT.IN_3", true);
  const bool& full = value<bool>("DATALOG_SLOW.TREND_DLOG.BUF_FULL");
  ASSERT_TRUE(queue->runUntil([&] { return full; }, 1000s));
  set("DATALOG_SLOW.EVENT_STP.IN_3", true);
  queue->runFor(1s);

  queue->pace();
  const auto frames = [&] { return controller->module().executive().task(RateGroup::R10).framesCompleted(); };
  const auto began = std::pair(queue->now(), frames());
  set("DATALOG_SLOW.PRINT.IN_3", true);
  controller->call([](Module& module) { EXPECT_EQ(module.update_ee(), persistence::Saved::Yes); });
  for (int polls = 0; polls < 600 && file("TREND_DLOG1.log").empty(); ++polls) queue->runFor(100ms);

  EXPECT_GT(file("TREND_DLOG1.log").size(), 3'000'000u);
  EXPECT_NEAR(frames() - began.second, (queue->now() - began.first) / 10ms, 1);
  EXPECT_FALSE(value<bool>("_MASTER._SYS_INFO.RG_SLIP"));
}

}  // namespace
}  // namespace kest::module
