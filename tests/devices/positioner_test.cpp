// The link to a valve positioner.
#include "field/field.h"
#include "networks_fixture.h"
#include "support/simulated_positioner.h"

namespace kest::support {
namespace {

// The second positioner, as node 11, on the HP valve.
struct Positioner : NetworksFixture {
  // The simulated device is already on the bus when this body runs, and its identity is filled in
  // before the run in which the controller reads it.
  Positioner() {
    sheet = "CNFG_CAN1";
    device.identity = {{1, 0x11}, {2, 0x22}, {3, 0x33}, {4, 0x44}};
    script({"set %.QT_CAN1 1", "set %.QT_RZV2 1", "set %.QT_RZV2_ID 11", "set %.QT_FUNCT_RZV2 2", "run 5"});
  }

  SimulatedPositioner device{can.bus(0), 11};
};

TEST_F(Positioner, IsCommandedEveryFrameAndItsFeedbackDecoded) {
  // A slew rate of 0 pins the valve at 100 % although the demand is 0 %, so the feedback checked
  // below can come only from the device.
  device.slewRate = 0;
  device.position = 100;
  device.status = SimulatedPositioner::kAlarm;
  device.measurements = {41.5f, 2, 3, 4, 5, 6, 7.25f};
  device.statusWords = {0x8001, 0, 0x0004, 0, 0, 0, 0, 77, 0, 0, 1010, 9};
  // The count restarts here, so 100 commands in the 1 s run means one per 10 ms frame.
  device.commands = 0;
  script({"set %.RZV2.TRK_SD_LIM 12.5", "set %.RZV2.AUTODET_RQ 1", "run 1"});

  EXPECT_EQ(device.commands, 100);
  EXPECT_EQ(device.demandCode, 2500);
  EXPECT_EQ(device.commandBits, SimulatedPositioner::kAnalogPrimary | SimulatedPositioner::kAnalogBackup);
  EXPECT_EQ(device.autoDetect, 1);
  EXPECT_EQ(device.trackingAlarmLimit, 5.0f);
  EXPECT_EQ(device.trackingShutdownLimit, 12.5f);
  // Status words are numbered from 0: word 7 is STERR7 and word 10 is STERR10. Bit 15 of word 0,
  // from 0x8001, lights OUT_16_1 because the outputs count from 1.
  script({"expect %.RZV2.POS_FDBK == 100 0.0001", "expect %.RZV2.CUR_FDBK == 0 0.000002", "expect %.RZV2.RZV_AL == 1",
          "expect %.RZV2.MSG1DRATE == 10 0.01", "expect %.RZV2.DRVR_TEMP == 41.5", "expect %.RZV2.POS_RDBK_2 == 6",
          "expect %.RZV2.CUR_FDBK_F == 7.25", "expect %.RZV2.STERR7 == 77", "expect %.RZV2.STERR10 == 1010",
          "expect %.RZV2_STATUS_FLAG0.OUT_16_1 == 1", "expect %.RZV2_AI_FLT.OR == 1", "expect %.RZV2_ALM.B_NAME == 1",
          "expect %.RZV2.MSG_TO2 == 0", "expect %.RZV1.MSG_TO1 == 1", "expect %.HP_CAN.OR == 1",
          "expect %.RZV_DEVICE_2.FUNCT_STRG_OUT == \"HP Demand\""});
}

// The demand as the positioner reads it from its command: 600 counts to the percent from 2500 at 0 %, and all ones
// above 105 %. Each row's command is sent between two frames of the application, whose own command asks for 0 %.
TEST_F(Positioner, HearsItsDemandAsACodeThatIsAllOnesAbove105Percent) {
  constexpr uint16_t kApplicationsCode = 2500;
  // Calls the positioner block directly with local state, so the application's own record of the
  // link is left alone, then returns the demand codes heard on the bus.
  const auto codesHeard = [&](float percent) {
    std::array<bool, 8> arrived{};
    std::array<int32_t, 8> ages{};
    std::array<float, 8> intervals{};
    std::array<bool, 6> statusBits{};
    std::array<float, 7> measurements{};
    std::array<int32_t, 11> statusWords{};
    bool silent = false, slowSilent = false;
    int32_t slowTimeouts = 0;
    float position = 0, current = 0, sent = 0;
    // Older commands are dropped first, so what is read afterwards belongs to this call.
    network1.take();
    unit.controller.module().field().can.network1.positioner(
        {2,        percent, false,      false,        false,       false,  false,      0,
         40,       4000,    arrived,    ages,         intervals,   silent, slowSilent, slowTimeouts,
         position, current, statusBits, measurements, statusWords, sent});
    script({"run 0.005"});
    std::vector<uint16_t> codes;
    for (const host::CanFrame& command : network1.take(0x200 + 11)) codes.push_back(loadLittle<uint16_t>(command.data));
    // If the application's command falls in the same 5 ms, one code of 2500 is removed. The size
    // check keeps the 0 % row's own 2500 when it is the sole code heard.
    if (const auto own = std::ranges::find(codes, kApplicationsCode); codes.size() > 1 && own != codes.end()) {
      codes.erase(own);
    }
    return codes;
  };

  struct Row {
    float percent;
    uint16_t code;
  };
  // At 105 % the code is 2500 + 63000 = 65500, or 0xFFDC. Fractions are dropped: 104.999 % gives
  // 65499.4 and is sent as 65499, and -4.15 %, which is 10 on paper, arrives as 9. At -4.161 % the
  // formula would still give 3.4, but 0 is expected, so the cut to 0 comes before the line itself
  // reaches it.
  for (const auto& [percent, code] : {Row{105.0001f, 0xFFFF},
                                      {105.0f, 0xFFDC},
                                      {104.999f, 65499},
                                      {100.0f, 0xF424},
                                      {50.0f, 32500},
                                      {0.0f, 0x09C4},
                                      {-4.15f, 9},
                                      {-4.16f, 3},
                                      {-4.161f, 0},
                                      {-4.17f, 0}}) {
    EXPECT_THAT(codesHeard(percent), testing::ElementsAre(code)) << percent;
  }
}

// The real valve rests at 0 % while the built-in simulator stands in for the actuators.
TEST_F(Positioner, IsSentZeroPercentWhileTheActuatorsAreSimulated) {
  script({"set SPEED_SIM.INTERNAL_SIM.IN_1 1", "run 1", "expect SPEED_SIM.SIM_MODE_ACTS.B_NAME == 1",
          "expect %.SIM_MODE2.A_SW == 0", "expect %.RZV2.RZV == 0"});
  // 2500 is the code for 0 %.
  EXPECT_EQ(device.demandCode, 2500);
}

TEST_F(Positioner, StartsWithALatchedFault) {
  // The positioner was in use before its network opened, so the early silence latched RZV2_FLT.
  // The link fault itself has gone by now, and the first positioner, not in use, shows no fault.
  script({"expect %.RZV2_FLT.B_NAME == 1", "expect %.RZV2_COMMFLT.AND == 0", "expect %.RZV1_FLT.B_NAME == 0"});
}

// Taken into use only once its link is up, so that it starts without a fault.
TEST_F(NetworksFixture, ASilentPositionerFaultsWithinItsTimeOut) {
  sheet = "CNFG_CAN1";
  // Node 2 is used here because this test leaves QT_RZV2_ID unset.
  SimulatedPositioner device(can.bus(0), 2);
  // The order matters: the link comes up, the reset pulse clears what the start left behind, and
  // only then is the positioner enabled. ENBL_CNFG lets the change take effect after the start-up
  // period.
  script({"set %.QT_FUNCT_RZV2 2", "run 5", "set %.CAN1_RST.IN_3 1", "run 0.1", "set %.CAN1_RST.IN_3 0",
          "set %.QT_CAN1 1", "set %.QT_RZV2 1", "set MASTER.ENBL_CNFG.IN_2 1", "run 1", "expect %.OVRD2.OR == 0",
          "expect %.RZV2_COM_OK.NOR == 1"});

  device.silent = true;
  // The fault must come between 30 ms and 60 ms of silence. MSG_TO2 follows a slower time-out: it
  // is still 0 at the fault and must rise within a further 4 s.
  script({"run 0.03", "expect %.RZV2_FLT.B_NAME == 0", "until %.RZV2_COMMFLT.AND == 1 0.03",
          "expect %.RZV2_FLT.B_NAME == 1", "expect ACT_MUX.HP_FLT_RZV.OUT_2 == 1", "expect %.RZV2.MSG_TO2 == 0",
          "until %.RZV2.MSG_TO2 == 1 4"});
  device.silent = false;
  // With the device talking again the link fault clears, but RZV2_FLT stays latched.
  script({"run 0.2", "expect %.RZV2_COMMFLT.AND == 0", "expect %.RZV2_FLT.B_NAME == 1"});
}

TEST_F(Positioner, HasItsIdentityReadAtTheStartAndOncePerRequest) {
  // The status holds one hex digit for each of seven identity entries. The device has entries 1 to
  // 4, which read as 1, and lacks the other three, which read as 2. The console compares decimal
  // text, hence the conversion.
  script({"run 14", "expect %.RZV1.RD_ID_STAT == " + std::to_string(0x3333333),
          "expect %.RZV2.RD_ID_STAT == " + std::to_string(0x1111222), "expect %.RZV2.VENDOR_ID == 17",
          "expect %.RZV2.RZV_SER == 68", "expect %.RZV2.VLV_SER == 0"});
  network1.take();
  // Entry 7, absent until now, supplies VLV_SER, so the new value proves that a fresh read took
  // place.
  device.identity[7] = 99;
  script({"set %.RZV2.RD_ID_TRG 1", "run 3", "expect %.RZV2.VLV_SER == 99"});
  // The trigger stays at 1 for 3 s, yet seven requests to node 11 (0x600 + 11) are expected, one
  // per entry: a held trigger does not repeat the read.
  EXPECT_EQ(network1.take(0x60B).size(), 7u);
}

}  // namespace
}  // namespace kest::support
