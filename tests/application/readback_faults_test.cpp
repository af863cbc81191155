// The readback faults of the current outputs, from a loop opened on the board: an analog output reports a broken loop
// only where it is used and its fault is enabled; an actuator channel reports any fault of its readbacks, or the
// setting that stands for one.
#include "turbine_fixture.h"

namespace kest {
namespace {

constexpr int kFirstActuator = drivers::kCurrentOutputs - 2;

struct AnalogLoop {
  std::string label;
  int function;  // 1 is not used
  bool enabled;
  bool open;
  int reported;  // AO_01_RDBK_FLT
};

void PrintTo(const AnalogLoop& row, std::ostream* out) { *out << row.label; }

class AnalogOutputLoop : public Turbine, public testing::WithParamInterface<AnalogLoop> {};

TEST_P(AnalogOutputLoop, ReportsABrokenLoop) {
  const AnalogLoop& row = GetParam();
  commission("set CNFG_AO.AO_01.QT_AO_FUNCT " + std::to_string(row.function) + "; set CNFG_AO.AO_01.QT_ENBL_RDBK_FLT " +
             std::to_string(row.enabled));
  if (row.open) unit.controller.board.setFaults({.openLoop = 1});
  play("run 1");
  play("expect CNFG_AO.AO_01_RDBK_FLT.B_NAME == " + std::to_string(row.reported));
  play("expect CNFG_AO.AO_01.RDBK_FLT_OUT == " + std::to_string(row.reported));
  // The source's fault is reported whatever the settings.
  play("expect CNFG_AO.AO_01_SRC_FLT.B_NAME == " + std::to_string(int{row.open}));
  play("expect CNFG_AO.AO_02_RDBK_FLT.B_NAME == 0; expect CNFG_AO.AO_02_SRC_FLT.B_NAME == 0");
}

INSTANTIATE_TEST_SUITE_P(Rows, AnalogOutputLoop,
                         testing::Values(AnalogLoop{"OpenUsedAndEnabled", 2, true, true, 1},
                                         AnalogLoop{"NotEnabled", 2, false, true, 0},
                                         AnalogLoop{"NotUsed", 1, true, true, 0},
                                         AnalogLoop{"Closed", 2, true, false, 0}),
                         [](const auto& row) { return row.param.label; });

// A reset unit drives the HP actuator at 0 %; its open loop faults both readbacks.
TEST_F(Turbine, AnActuatorChannelReportsItsReadbackFaultsOrTheSettingThatStandsForOne) {
  commissionReady();
  play("expect CNFG_ACT.ACT_01_FLT_ANY.OR == 0; expect CNFG_ACT.ACT_01_SRC_FLT.B_NAME == 0");
  play("set CNFG_ACT.ACT_01_FLT_ANY.IN_3 1; run 0.1");
  play("expect CNFG_ACT.ACT_01_FLT_ANY.OR == 1; expect CNFG_ACT.ACT_01_RDBK_FLT.B_NAME == 0");
  play("expect CNFG_ACT.ACT_02_FLT_ANY.OR == 0");
  play("set CNFG_ACT.ACT_01_FLT_ANY.IN_3 0; run 0.1; expect CNFG_ACT.ACT_01_FLT_ANY.OR == 0");

  unit.controller.board.setFaults({.openLoop = 1 << kFirstActuator});
  play("run 1");
  play("expect CNFG_ACT.ACT_01_SRC_FLT.B_NAME == 1; expect CNFG_ACT.ACT_01_RDBK_FLT.B_NAME == 1");
  play("expect CNFG_ACT.ACT_01_FLT_ANY.OR == 1; expect CNFG_ACT.ACT_02_FLT_ANY.OR == 0");
}

}  // namespace
}  // namespace kest
