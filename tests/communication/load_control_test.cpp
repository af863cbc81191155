/*
 * Runs the plant against a simulated load-sharing device on Modbus/TCP and checks what the
 * IFACE_VRSK2 blocks make of its registers and what they write back. A test puts raw values into
 * the device with report(), lets it answer for a while with device.serveFor(), and then reads the
 * blocks by script. That order matters, since a new value reaches the blocks only through a poll.
 * Time that a script runs by itself passes without answers, which is how the link is made to fail.
 * The last tests use a commissioned generator that takes its load and speed bias from the device.
 */
#include <gmock/gmock.h>

#include "plant.h"

namespace kest {
namespace {

class LoadControl : public Plant {
 protected:
  // Codes 3, 0 and -1 in registers 2 to 4 scale power by 1, voltage by 1 and current by 0.1. The
  // four seconds of polling let each test start with the link up and these values shown.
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

  // Register numbers count from 1, the image from 0. A negative value is stored as 16-bit two's
  // complement, so -950 becomes 64586.
  void report(std::initializer_list<std::pair<int, int>> registers) {
    for (const auto& [number, value] : registers) {
      device.images().tab_input_registers[kDeviceMeasurements + number - 1] = static_cast<uint16_t>(value);
    }
  }
};

TEST_F(LoadControl, PollsTheDeviceAndUnpacksItsRegisters) {
  ASSERT_GE(device.requests.size(), 2u);
  // Function 4 reads 76 registers from 0xC350, which is 50000. The second request uses function 16
  // to write two words at 0xBA1B, which is 47643, the place where the mode tests look for them.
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
  // For voltage and current the code is a power of ten, so 2 gives 100 and 0 gives 1. For power,
  // code 3 gives 1 and 4 gives 10, so 1500 becomes 15000.
  report({{2, 4}, {3, 2}, {4, 0}});
  const char* scaled = R"(expect IFACE_VRSK2.HOLD12.A_SW == 15000
                          expect IFACE_VRSK2.VOLT_SCAL.A_NAME == 100
                          expect IFACE_VRSK2.AMP_SCAL.A_NAME == 1)";
  device.serveFor(unit.queue, 1s);
  script(scaled);

  // None of these three codes is accepted, so the same expectations must hold: the scales stay at
  // 10, 100 and 1.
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

  // 40000.5 is rounded up to 40001. Being above 32767, it also shows that the word is unsigned.
  script("set IFACE_VRSK2.A_SW11.NO 40000.5\nset IFACE_VRSK2.A_SW11.CTRL 1");
  device.serveFor(unit.queue, 1s);
  EXPECT_THAT(words, testing::ElementsAre(40001, 2));
}

TEST_F(LoadControl, TheLinkFailsAtTheReplyTimeOutAndRecovers) {
  // Nobody answers while the script runs. The fault comes between 1.9 and 2.3 s and sets the
  // values to 0. Silence is no exception, so E_ERR stays 0.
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
  // With no holding registers the device refuses the mode words with exception 2, illegal data
  // address, but still answers reads of its input registers, so the link stays up. The second of
  // good traffic that follows must not clear the exception; the reset does.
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

// Each state code of the device, and the text shown for it. Codes outside each list show "No LINK".
TEST_F(LoadControl, ShowsTheTextOfEveryStateCode) {
  const std::vector<std::string> load{
      "Droop",           "At Unload Trip",         "Load Sharing",      "Base Load Control",  "Import/Export Control",
      "Process Control", "Remote Process Control", "Peak Load Control", "Zero Power Control", "Load Share",
      "Process Slave"};
  const std::vector<std::string> reactive{"Off",
                                          "Droop",
                                          "VAR Sharing",
                                          "Reactive Load Control",
                                          "Import/Export Reactive Load",
                                          "Constant GEN Power Factor",
                                          "Remote Process Control",
                                          "Spare",
                                          "Zero Power Control",
                                          "Reactive Load Share",
                                          "Process Slave"};
  const std::vector<std::string> sync{"Check Mode Active", "Permissive Mode Active", "Run Mode Active",
                                      "Close Timer runs",  "Sync Timer runs",        "Breaker Synchronized",
                                      "Auto-Off position"};
  // Codes start at 1, the lists at 0. The synchroniser has 7 texts where the others have 11, so
  // code 8 gives "No LINK" there but "Peak Load Control" for the load.
  const auto text = [](const std::vector<std::string>& texts, int code) {
    return code >= 1 && code <= static_cast<int>(texts.size()) ? texts[code - 1] : std::string("No LINK");
  };
  for (int code = 0; code <= 12; ++code) {
    report({{57, code}, {58, code}, {59, code}});
    device.serveFor(unit.queue, 200ms);
    const std::string n = std::to_string(code);
    script("expect IFACE_VRSK2.LOAD_STR.I_TO_STR == \"" + text(load, code) + "\"\n" +
           "expect IFACE_VRSK2.REACTLOAD_STR.I_TO_STR == \"" + text(reactive, code) + "\"\n" +
           "expect IFACE_VRSK2.SYNC_STR.I_TO_STR == \"" + text(sync, code) + "\"");
    for (int k = 1; k <= 11; ++k) {
      const std::string flag = std::to_string(k) + " == " + (k == code ? "1" : "0");
      script("expect IFACE_VRSK2.LOAD_STATUS.OUT_" + flag + "\nexpect IFACE_VRSK2.REACTIV_STATUS.OUT_" + flag);
      if (k <= 7) script("expect IFACE_VRSK2.SYNC_STATUS.OUT_" + flag);
    }
  }
}

// Each measurement from its own register, at its own scale. The scale codes of the fixture give 1 for power, 1 for
// voltage and 0.1 for current.
TEST_F(LoadControl, UnpacksEachMeasurementFromItsRegisterAtItsScale) {
  ASSERT_EQ(real("IFACE_VRSK2.POWER_SCAL.A_NAME"), 1.0f);
  ASSERT_EQ(real("IFACE_VRSK2.VOLT_SCAL.A_NAME"), 1.0f);
  // Neighbouring registers get different values, so that a swapped pair would show. Frequency is
  // in hundredths, 5001 for 50.01, and the power factor in thousandths, 812 for 0.812.
  report({{11, 5001},
          {13, 713},
          {14, 812},
          {15, 11001},
          {16, 11002},
          {17, 11003},
          {18, 6351},
          {19, 6352},
          {20, 6353},
          {21, 1211},
          {22, 1212},
          {23, 1213},
          {24, 4999},
          {25, 11004}});
  device.serveFor(unit.queue, 500ms);
  script(R"(expect IFACE_VRSK2.GEN_FREQ.A_NAME == 50.01 0.0001
            expect IFACE_VRSK2.REACTIV_POWER.A_NAME == 713
            expect IFACE_VRSK2.POWER_FACTR.A_NAME == 0.812 0.00001
            expect IFACE_VRSK2.VOLTS_L1_L2.A_NAME == 11001
            expect IFACE_VRSK2.VOLTS_L2_L3.A_NAME == 11002
            expect IFACE_VRSK2.VOLTS_L3_L1.A_NAME == 11003
            expect IFACE_VRSK2.VOLTS_L1_N.A_NAME == 6351
            expect IFACE_VRSK2.VOLTS_L2_N.A_NAME == 6352
            expect IFACE_VRSK2.VOLTS_L3_N.A_NAME == 6353
            expect IFACE_VRSK2.CURRENT_1.A_NAME == 121.1 0.0001
            expect IFACE_VRSK2.CURRENT_2.A_NAME == 121.2 0.0001
            expect IFACE_VRSK2.CURRENT_3.A_NAME == 121.3 0.0001
            expect IFACE_VRSK2.BUS_FREQ.A_NAME == 49.99 0.0001
            expect IFACE_VRSK2.BUS_VOLTAGE.A_NAME == 11004
            expect IFACE_VRSK2.REAL_POWER.A_NAME == 1500)");
}

// Every register that is only shown, at the scale of its register. Registers 2 to 4 keep the fixture's scale codes.
TEST_F(LoadControl, ShowsEveryOtherRegisterAtItsScale) {
  const auto scale = [](int k) {
    if (k == 33 || k == 45) return 0.1;
    if (k >= 34 && k <= 37) return 0.01;
    if (k == 50) return 100.0;
    return 1.0;
  };
  // Leaves out the scale codes and the registers that other tests check. Register 34 is given 102
  // and must show 1.02; register 50 is given 150 and must show 15000.
  std::vector<int> shown{1};
  for (const auto& [first, last] : {std::pair{5, 10}, {26, 48}, {50, 56}, {61, 75}}) {
    for (int k = first; k <= last; ++k) shown.push_back(k);
  }
  for (const int k : shown) report({{k, 3 * k}});
  device.serveFor(unit.queue, 500ms);
  for (const int k : shown) {
    EXPECT_NEAR(real("IFACE_VRSK2.TCP_LINK.AR_V_1_" + std::to_string(k)), 3 * k * scale(k), 1e-4) << k;
  }
}

// The condition flags take the word's bits from the highest, the alarm flags from the lowest. The test word stands in
// for the condition word; below -32768 it sets none.
TEST_F(LoadControl, GivesEachBitOfTheConditionAndAlarmWordsItsFlag) {
  // Condition flag k is bit 16 - k and alarm flag k is bit k - 1. Bit 12 is thus condition flag 4,
  // and it is the generator breaker too.
  const auto expectFlags = [&](int bits, bool alarmsToo) {
    for (int k = 1; k <= 16; ++k) {
      const std::string n = std::to_string(k);
      script("expect IFACE_VRSK2.FLAG_STATUS.OUT_" + n + "_1 == " + std::to_string((bits >> (16 - k)) & 1));
      if (alarmsToo)
        script("expect IFACE_VRSK2.ALARM_MSGS.OUT_" + n + "_1 == " + std::to_string((bits >> (k - 1)) & 1));
    }
    script("expect IFACE_VRSK2.GEN_BRKR.B_NAME == " + std::to_string((bits >> 12) & 1));
  };
  for (const int word : {0x8421, 0x0C30, 0xFFFF}) {
    report({{60, word}, {76, word}});
    device.serveFor(unit.queue, 200ms);
    expectFlags(word, true);
  }
  // The test word does not replace the alarm word, so the alarm flags are left out. 38000 is
  // 0x9470 and sets condition flags 1, 4, 6, 10, 11 and 12, although it is beyond the signed
  // 16-bit range.
  for (const auto& [test, bits] : {std::pair{38000, 0x9470}, {-38000, 0}, {4096, 0x1000}}) {
    script("set IFACE_VRSK2.I_TO_AN.IN_1 " + std::to_string(test) + "\nset IFACE_VRSK2.TEST.CTRL 1\nrun 0.1");
    expectFlags(bits, false);
  }
}

// In test mode the load and the link fault are the test settings', in kW or, on the MW display, in MW.
TEST_F(LoadControl, InTestModeShowsTheTestLoadAndFault) {
  // The test fault stays set to the end but counts only in test mode, so leaving that mode clears
  // COMM_FLT and brings back the polled load. The runs last 0.3 s together, too short for the link
  // itself to fail.
  script(R"(set IFACE_VRSK2.TESTING.IN 1
            run 0.1
            expect IFACE_VRSK2.REAL_POWER.A_NAME == 5000
            expect IFACE_VRSK2.COMM_FLT.B_NAME == 0
            set IFACE_VRSK2.TEST_FLT.NO 1
            run 0.1
            expect IFACE_VRSK2.COMM_FLT.B_NAME == 1
            set IFACE_VRSK2.TESTING.IN 0
            run 0.1
            expect IFACE_VRSK2.COMM_FLT.B_NAME == 0
            expect IFACE_VRSK2.REAL_POWER.A_NAME == 1500)");
}

// The example's generator, with the device as the source of its load and of both synchronising signals.
class LoadControlInUse : public LoadControl {
 protected:
  // The settings are saved before the unit is stopped and started again. The device then answers
  // for 25 s, so that a test begins with the link up.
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
  // The link fault must come within 3 s. The last values are then held: 4.7 s later nothing in use
  // has changed, and at 5.5 s they are 0 and alarm 91 stands.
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
  // The order of the loads matters. 5099 raises nothing and 5100 raises the fault, which then
  // stands at 5000 and clears at 4999.
  for (const auto& [kilowatts, fault] : {std::pair{5099, 0}, {5100, 1}, {5000, 1}, {4999, 0}}) {
    report({{12, kilowatts}});
    device.serveFor(unit.queue, 1s);
    EXPECT_EQ(real("IFACE_VRSK2.KW_FAULT.OR"), fault) << kilowatts;
  }
}

TEST_F(LoadControlInUse, AModeIsCommandedASecondAfterItIsAllowed) {
  const auto words = std::span(device.images().tab_registers + 47643, 2);
  // The second word, the mode allowed, is there within 0.8 s. The first, the mode commanded, is
  // still 0 then and has followed by 1.4 s, which brackets the delay of one second.
  script("set IFACE_VRSK2.PERM_MODE.IN 1");
  device.serveFor(unit.queue, 800ms);
  EXPECT_THAT(words, testing::ElementsAre(0, 2));
  device.serveFor(unit.queue, 600ms);
  EXPECT_THAT(words, testing::ElementsAre(2, 2));
}

}  // namespace
}  // namespace kest
