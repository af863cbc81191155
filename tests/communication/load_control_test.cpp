#include <gmock/gmock.h>

#include "plant.h"

namespace kest {
namespace {

class LoadControl : public Plant {
 protected:
  LoadControl() {
    report({{2, 3},
            {3, 0},
            {4, -1},
            {11, 5998},
            {12, 1500},
            {14, -950},
            {49, -125},
            {57, 12},
            {58, 3},
            {60, 0x1000},
            {76, 1}});
    device.serveFor(unit.queue, 4s);
  }

  void report(std::initializer_list<std::pair<int, int>> registers) {
    for (const auto& [number, value] : registers) {
      device.images().tab_input_registers[kDeviceMeasurements + number - 1] = static_cast<uint16_t>(value);
    }
  }
};

TEST_F(LoadControl, PollsTheDeviceAndUnpacksItsRegisters) {
  ASSERT_GE(device.requests.size(), 2u);
  EXPECT_EQ(device.requests[0], "00 00 00 00 00 06 F7 04 C3 50 00 4C");
  EXPECT_EQ(device.requests[1], "00 00 00 00 00 0B F7 10 BA 1B 00 02 04 00 00 00 00");
  script(R"(expect IFACE_VRSK2.TCP_LINK.L_ERR_1_1 == 0
            expect IFACE_VRSK2.GEN_FREQ.A_NAME == 59.98 0.001
            expect IFACE_VRSK2.POWER_FACTR.A_NAME == -0.95 0.0001
            expect IFACE_VRSK2.TCP_LINK.AR_V_1_49 == -1.25 0.0001
            expect IFACE_VRSK2.LOAD_STR.I_TO_STR == "Load Sharing"
            expect IFACE_VRSK2.LOAD_STATUS.OUT_3 == 1
            expect IFACE_VRSK2.SYNC_STR.I_TO_STR == "No LINK"
            expect IFACE_VRSK2.GEN_BRKR.B_NAME == 1
            expect IFACE_VRSK2.ALARM_MSGS.OUT_1_1 == 1)");
}

TEST_F(LoadControl, TakesItsScalesFromTheDeviceAndKeepsThemOverAnUnknownCode) {
  script("expect IFACE_VRSK2.HOLD12.A_SW == 1500\nexpect IFACE_VRSK2.AMP_SCAL.A_NAME == 0.1 0.0001");
  report({{2, 4}, {3, 2}, {4, 0}});
  const char* scaled = R"(expect IFACE_VRSK2.HOLD12.A_SW == 15000
                          expect IFACE_VRSK2.VOLT_SCAL.A_NAME == 100
                          expect IFACE_VRSK2.AMP_SCAL.A_NAME == 1)";
  device.serveFor(unit.queue, 1s);
  script(scaled);

  report({{2, 6}, {3, -2}, {4, 3}});
  device.serveFor(unit.queue, 1s);
  script(scaled);
}

TEST_F(LoadControl, SendsTheModeWords) {
  const auto words = std::span(device.images().tab_registers + 47643, 2);
  // Without the write enable a mode is allowed, but never commanded.
  script("set IFACE_VRSK2.PERM_MODE.IN 1");
  device.serveFor(unit.queue, 2s);
  EXPECT_THAT(words, testing::ElementsAre(0, 2));

  script("set IFACE_VRSK2.A_SW11.NO 40000.5\nset IFACE_VRSK2.A_SW11.CTRL 1");
  device.serveFor(unit.queue, 1s);
  EXPECT_THAT(words, testing::ElementsAre(40001, 2));
}

TEST_F(LoadControl, TheLinkFailsAtTheReplyTimeOutAndRecovers) {
  script(R"(run 1.9
            expect IFACE_VRSK2.TCP_LINK.L_ERR_1_1 == 0
            run 0.4
            expect IFACE_VRSK2.TCP_LINK.L_ERR_1_1 == 1
            expect IFACE_VRSK2.GEN_FREQ.A_NAME == 0
            expect IFACE_VRSK2.LOAD_STR.I_TO_STR == "No LINK"
            expect IFACE_VRSK2.TCP_LINK.E_ERR_1_1 == 0)");
  device.serveFor(unit.queue, 2s);
  script(R"(expect IFACE_VRSK2.TCP_LINK.L_ERR_1_1 == 0
            expect IFACE_VRSK2.GEN_FREQ.A_NAME == 59.98 0.001)");
}

TEST_F(LoadControl, AnExceptionIsShownUntilItIsResetAndIsNoLinkFault) {
  device.images().nb_registers = 0;
  device.serveFor(unit.queue, 1s);
  device.images().nb_registers = 65536;
  device.serveFor(unit.queue, 1s);
  script(R"(expect IFACE_VRSK2.TCP_LINK.L_ERR_1_1 == 0
            expect IFACE_VRSK2.TCP_LINK.E_NUM_1_1 == 2
            set IFACE_VRSK2.TCP_LINK.E_RST_1 1
            run 0.1
            expect IFACE_VRSK2.TCP_LINK.E_ERR_1_1 == 0)");
}

// The example's generator, with the device as the source of its load and of both synchronising signals.
class LoadControlInUse : public LoadControl {
 protected:
  LoadControlInUse() {
    commission("generator");
    script(R"(set CNFG_COM_VRSK.CONFIG_B.IN_1 1
              set CNFG_COM_VRSK.CONFIG_B.IN_2 1
              set CNFG_COM_VRSK.CONFIG_B.IN_3 1
              set CNFG_OPERATE.CONFIG_I.IN_2 3
              set CNFG_OPERATE.CONFIG_I.IN_4 3
              set CNFG_OPERATE.CONFIG_I.IN_6 3
              save
              stop
              start)");
    device.serveFor(unit.queue, 25s);
  }
};

TEST_F(LoadControlInUse, LoadAndSpeedBiasRideThroughFiveSecondsWithoutTheLink) {
  const std::string inUse = R"(expect AI_MUX.KW_PV.A_NAME == 1500
                               expect AI_MUX.SYNC_INPUT_PCT.A_NAME == -1.25 0.0001
                               expect AI_MUX.SYNC_LD_SHARE_PCT.A_NAME == -1.25 0.0001
                               expect AI_MUX.KWLOAD_PV_FLT.B_NAME == 0
                               expect AI_MUX.SYNC_PV_FLT.B_NAME == 0)";
  script(inUse);
  script(R"(until IFACE_VRSK2.COMM_FLT.B_NAME == 1 3
            run 4.7
            expect ALARMS.ANY.SEL_91 == 0)");
  script(inUse);
  script(R"(run 0.8
            expect ALARMS.ANY.SEL_91 == 1
            expect IFACE_VRSK2.REAL_POWER.A_NAME == 0
            expect IFACE_VRSK2.SPEED_BIAS.A_NAME == 0
            expect AI_MUX.KWLOAD_PV_FLT.B_NAME == 1
            expect AI_MUX.SYNC_PV_FLT.B_NAME == 1)");

  device.serveFor(unit.queue, 4s);
  script("set RESET.RST_OPC.IN_1 1");
  device.serveFor(unit.queue, 2s);
  script(inUse);
  script("expect ALARMS.ANY.SEL_91 == 0");
}

TEST_F(LoadControlInUse, ALoadWellAboveTheLargestIsAFaultUntilItFallsBelowIt) {
  for (const auto& [kilowatts, fault] : {std::pair{5099, 0}, {5100, 1}, {5000, 1}, {4999, 0}}) {
    report({{12, kilowatts}});
    device.serveFor(unit.queue, 1s);
    EXPECT_EQ(real("IFACE_VRSK2.KW_FAULT.OR"), fault) << kilowatts;
  }
}

TEST_F(LoadControlInUse, AModeIsCommandedASecondAfterItIsAllowed) {
  const auto words = std::span(device.images().tab_registers + 47643, 2);
  script("set IFACE_VRSK2.PERM_MODE.IN 1");
  device.serveFor(unit.queue, 800ms);
  EXPECT_THAT(words, testing::ElementsAre(0, 2));
  device.serveFor(unit.queue, 600ms);
  EXPECT_THAT(words, testing::ElementsAre(2, 2));
}

}  // namespace
}  // namespace kest
