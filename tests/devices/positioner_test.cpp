// The link to a valve positioner.
#include "networks_fixture.h"
#include "support/simulated_positioner.h"

namespace kest::support {
namespace {

// The second positioner, as node 11, on the HP valve.
struct Positioner : NetworksFixture {
  Positioner() {
    sheet = "CNFG_CAN1";
    device.identity = {{1, 0x11}, {2, 0x22}, {3, 0x33}, {4, 0x44}};
    script({"set %.QT_CAN1 1", "set %.QT_RZV2 1", "set %.QT_RZV2_ID 11", "set %.QT_FUNCT_RZV2 2", "run 5"});
  }

  SimulatedPositioner device{can.bus(0), 11};
};

TEST_F(Positioner, IsCommandedEveryFrameAndItsFeedbackDecoded) {
  device.slewRate = 0;
  device.position = 100;
  device.status = SimulatedPositioner::kAlarm;
  device.measurements = {41.5f, 2, 3, 4, 5, 6, 7.25f};
  device.statusWords = {0x8001, 0, 0x0004, 0, 0, 0, 0, 77, 0, 0, 1010, 9};
  device.commands = 0;
  script({"set %.RZV2.TRK_SD_LIM 12.5", "set %.RZV2.AUTODET_RQ 1", "run 1"});

  EXPECT_EQ(device.commands, 100);
  EXPECT_EQ(device.demandCode, 2500);
  EXPECT_EQ(device.commandBits, SimulatedPositioner::kAnalogPrimary | SimulatedPositioner::kAnalogBackup);
  EXPECT_EQ(device.autoDetect, 1);
  EXPECT_EQ(device.trackingAlarmLimit, 5.0f);
  EXPECT_EQ(device.trackingShutdownLimit, 12.5f);
  script({"expect %.RZV2.POS_FDBK == 100 0.0001", "expect %.RZV2.CUR_FDBK == 0 0.000002", "expect %.RZV2.RZV_AL == 1",
          "expect %.RZV2.MSG1DRATE == 10 0.01", "expect %.RZV2.DRVR_TEMP == 41.5", "expect %.RZV2.POS_RDBK_2 == 6",
          "expect %.RZV2.CUR_FDBK_F == 7.25", "expect %.RZV2.STERR7 == 77", "expect %.RZV2.STERR10 == 1010",
          "expect %.RZV2_STATUS_FLAG0.OUT_16_1 == 1", "expect %.RZV2_AI_FLT.OR == 1", "expect %.RZV2_ALM.B_NAME == 1",
          "expect %.RZV2.MSG_TO2 == 0", "expect %.RZV1.MSG_TO1 == 1", "expect %.HP_CAN.OR == 1",
          "expect %.RZV_DEVICE_2.FUNCT_STRG_OUT == \"HP Demand\""});
}

TEST_F(Positioner, StartsWithALatchedFault) {
  script({"expect %.RZV2_FLT.B_NAME == 1", "expect %.RZV2_COMMFLT.AND == 0", "expect %.RZV1_FLT.B_NAME == 0"});
}

// Taken into use only once its link is up, so that it starts without a fault.
TEST_F(NetworksFixture, ASilentPositionerFaultsWithinItsTimeOut) {
  sheet = "CNFG_CAN1";
  SimulatedPositioner device(can.bus(0), 2);
  script({"set %.QT_FUNCT_RZV2 2", "run 5", "set %.CAN1_RST.IN_3 1", "run 0.1", "set %.CAN1_RST.IN_3 0",
          "set %.QT_CAN1 1", "set %.QT_RZV2 1", "set MASTER.ENBL_CNFG.IN_2 1", "run 1", "expect %.OVRD2.OR == 0",
          "expect %.RZV2_COM_OK.NOR == 1"});

  device.silent = true;
  script({"run 0.03", "expect %.RZV2_FLT.B_NAME == 0", "until %.RZV2_COMMFLT.AND == 1 0.03",
          "expect %.RZV2_FLT.B_NAME == 1", "expect ACT_MUX.HP_FLT_RZV.OUT_2 == 1", "expect %.RZV2.MSG_TO2 == 0",
          "until %.RZV2.MSG_TO2 == 1 4"});
  device.silent = false;
  script({"run 0.2", "expect %.RZV2_COMMFLT.AND == 0", "expect %.RZV2_FLT.B_NAME == 1"});
}

TEST_F(Positioner, HasItsIdentityReadAtTheStartAndOncePerRequest) {
  script({"run 14", "expect %.RZV1.RD_ID_STAT == " + std::to_string(0x3333333),
          "expect %.RZV2.RD_ID_STAT == " + std::to_string(0x1111222), "expect %.RZV2.VENDOR_ID == 17",
          "expect %.RZV2.RZV_SER == 68", "expect %.RZV2.VLV_SER == 0"});
  network1.take();
  device.identity[7] = 99;
  script({"set %.RZV2.RD_ID_TRG 1", "run 3", "expect %.RZV2.VLV_SER == 99"});
  EXPECT_EQ(network1.take(0x60B).size(), 7u);
}

}  // namespace
}  // namespace kest::support
