// What the two data logs hold after a trip from speed.
#include "support/datalog_reader.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Column {
  const char* tag;
  double running;
  double tolerance;
};

TEST_F(Turbine, ATripWritesBothDataLogsWithTheRunAndTheCoastDown) {
  include("include/plant_at_rated.kest");
  play("set DATALOG_SLOW.STP_DLY.DLY_TIME 10; run 30; set board.estop 1; run 20");

  // The trip at power-up has taken the first file of each log.
  for (const std::string name : {"/DATALOG_FAST_DLOG2.log", "/TREND_DLOG2.log"}) {
    SCOPED_TRACE(name);
    const auto path = unit.controller.fileSystem.locate(std::string(platform::kApplicationRoot) + name);
    const support::Datalog log(unit.folder.read(path.native()));
    const auto secondsBeforeEnd = [&](const char* tag, size_t seconds) {
      const auto& column = log[tag];
      return column.samples.at(column.samples.size() - 1 - seconds * 1000 / column.periodMs);
    };

    // The model holds 3000 rpm with 30 % of steam, which is 8.8 mA.
    for (const Column& column : {Column{"Speed", 3000, 2},
                                 {"Speed_Sig1", 3000, 2},
                                 {"Speed_RefRamp", 3000, 0},
                                 {"Speed_PID", 30, 0.5},
                                 {"ACT01_Dmd", 30, 0.5},
                                 {"ACT01_ma_src", 8.8, 0.2},
                                 {"LSS_cntrl_Speed", 1, 0},
                                 {"TRIP", 0, 0}}) {
      EXPECT_NEAR(secondsBeforeEnd(column.tag, 15), column.running, column.tolerance) << column.tag;
    }

    // The log goes on for 10 s after the trip, which is half the rotor's time constant.
    EXPECT_NEAR(secondsBeforeEnd("Speed", 0), 3000 * std::exp(-0.5), 120);
    EXPECT_EQ(secondsBeforeEnd("ACT01_Dmd", 0), 0);
    EXPECT_EQ(secondsBeforeEnd("TRIP", 0), 1);
    EXPECT_EQ(secondsBeforeEnd(name == "/TREND_DLOG2.log" ? "First Out Shutdown" : "FirstOut TRIP", 0), 2);
  }
}

}  // namespace
}  // namespace kest
