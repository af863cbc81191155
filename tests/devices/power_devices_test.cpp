// The load-sharing device (node 3) and the protection relay (node 4) on network 3.
#include <array>
#include <tuple>
#include <vector>

#include "networks_fixture.h"

namespace kest::support {
namespace {

using testing::ElementsAre;

struct PowerDevices : NetworksFixture {
  PowerDevices() {
    script({"set CNFG_CAN3.CNFG_B_PX7.IN_1 1", "set CNFG_CAN3.CNFG_I_PX7.IN_1 3", "set CNFG_CAN3.CNFG_B_TQZ.IN_1 1",
            "set CNFG_CAN3.CNFG_I_TQZ.IN_1 4", "run 4"});
  }

  void send(uint32_t id, std::initializer_list<uint8_t> bytes) {
    network3.send(canFrame(id, bytes));
    script({"run 0.16"});
  }

  int maximumLoad() {
    output.str("");
    script({"get IFACE_IN_SPEED.MAX_LOAD.A_NAME"});
    return std::stoi(output.str().substr(output.str().rfind(' ') + 1));
  }

  // A message whose signed 32-bit field, in bytes 3 to 6, is the power in W.
  void sendPower(uint32_t id, uint8_t multiplex, int kilowatts) {
    auto frame = canFrame(id, {multiplex, 0, 0, 0, 0, 0, 0, 0});
    storeLittle<int32_t>(std::span(frame.data).subspan(3), kilowatts * 1000);
    network3.send(frame);
  }
};

TEST_F(PowerDevices, TheLoadSharingRecordHoldsEachQuantityUntilATimeOut) {
  sheet = "IFACE_PX7.PX7_UB";
  script({"expect %.MSG_TM_OUT == 1", "expect CNFG_CAN3.CAN3_FLT.AND == 1"});
  send(0x183, {1, 0x18, 0xFC, 0x50, 0xC3, 0, 0, 0});
  send(0x183, {27, 0x09, 0, 0, 0x80, 0, 0, 0});
  send(0x183, {3, 0x18, 0xFE, 0x18, 0xFC, 0xFF, 0xFF, 0});
  script({"expect %.PF_A2B == 1 0.0001", "expect %.PF_LEADING == 1", "expect %.A_AVG_VLT == 5000 0.01",
          "expect %.IN_AUTO == 1", "expect %.BKR_OPEN == 0", "expect %.DEAD_BUS_A == 1", "expect %.DEAD_BUS_B == 0",
          "expect %.REAL_PWR_A2B_KW == -1 0.0001", "expect %.DATA_BYTE12.ERROR == 1",
          "expect %.DATA_BYTE3456.NOT_SUP == 1"});
  script({"set IFACE_PX7.QT_SYS_A_DELTA 1", "set %.MUX_ID.DEF_IOUT 7", "run 1.8", "expect %.A_AVG_VLT == 0",
          "expect %.MSG_TM_OUT == 0", "run 0.1", "expect %.MSG_TM_OUT == 1", "expect %.MUX_ID.IOUT == 7",
          "expect %.PF_A2B == 0"});
}

// Every multiplex number of the load-sharing device's message, and the value each of its fields becomes. A number that
// is not listed changes nothing.
TEST_F(PowerDevices, TheLoadSharingRecordTakesEachQuantityFromItsMultiplexNumber) {
  sheet = "IFACE_PX7.PX7_UB";
  const auto quantity = [&](uint8_t mux, uint16_t first, uint32_t second) {
    send(0x183, {mux, static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(second),
                 static_cast<uint8_t>(second >> 8), static_cast<uint8_t>(second >> 16),
                 static_cast<uint8_t>(second >> 24), 0});
  };
  quantity(0, 0, 12345);
  quantity(1, 850, 63500);
  quantity(2, 5001, 110000);
  quantity(3, 0, 2500000);
  quantity(4, 0, 412000);
  quantity(8, 0, 110010);
  quantity(10, 0, 110020);
  quantity(12, 0, 110030);
  quantity(15, 0, 63600);
  quantity(16, 4998, 110100);
  quantity(27, 0x000A, 0x4000);
  quantity(5, 777, 777);
  script({"expect %.REACT_PWR_A2B_KVAR == 12.345 0.0001", "expect %.PF_A2B == 0.85 0.0001", "expect %.PF_LEADING == 0",
          "expect %.A_AVG_VLT == 6350 0.01", "expect %.SYS_A_FREQ == 50.01 0.0001",
          "expect %.REAL_PWR_A2B_KW == 2500 0.001", "expect %.CURRENT == 412 0.001",
          "expect %.SYS_A_VOLT_L1L2 == 11001 0.01", "expect %.SYS_A_VOLT_L2L3 == 11002 0.01",
          "expect %.SYS_A_VOLT_L3L1 == 11003 0.01", "expect %.B_AVG_VLT == 6360 0.01",
          "expect %.SYS_B_FREQ == 49.98 0.0001", "expect %.IN_AUTO == 0", "expect %.IN_MANUAL == 1",
          "expect %.BKR_CLOSED == 1", "expect %.BKR_OPEN == 0", "expect %.DEAD_BUS_A == 0",
          "expect %.DEAD_BUS_B == 1"});
  // The delta voltages in place of the wye ones.
  script({"set IFACE_PX7.QT_SYS_A_DELTA 1", "set IFACE_PX7.QT_SYS_B_DELTA 1"});
  quantity(27, 0x0001, 0x8000);
  script({"expect %.A_AVG_VLT == 11000 0.01", "expect %.B_AVG_VLT == 11010 0.01", "expect %.IN_AUTO == 1",
          "expect %.IN_MANUAL == 0", "expect %.BKR_CLOSED == 0", "expect %.BKR_OPEN == 1", "expect %.DEAD_BUS_A == 1",
          "expect %.DEAD_BUS_B == 0"});

  // At the time-out every quantity is cleared, the wye voltages as well as the delta ones.
  script({"run 2", "expect %.MSG_TM_OUT == 1"});
  for (const char* delta : {"1", "0"}) {
    script({std::string("set IFACE_PX7.QT_SYS_A_DELTA ") + delta, std::string("set IFACE_PX7.QT_SYS_B_DELTA ") + delta,
            "run 0.1", "expect %.A_AVG_VLT == 0", "expect %.B_AVG_VLT == 0"});
  }
  script({"expect %.REACT_PWR_A2B_KVAR == 0", "expect %.PF_A2B == 0", "expect %.SYS_A_FREQ == 0",
          "expect %.REAL_PWR_A2B_KW == 0", "expect %.CURRENT == 0", "expect %.SYS_A_VOLT_L1L2 == 0",
          "expect %.SYS_A_VOLT_L2L3 == 0", "expect %.SYS_A_VOLT_L3L1 == 0", "expect %.SYS_B_FREQ == 0",
          "expect %.IN_AUTO == 0", "expect %.BKR_OPEN == 1", "expect %.DEAD_BUS_A == 0"});
}

// The power factor's field is signed: from 32768 (0x8000) on it is negative, and leading.
TEST_F(PowerDevices, TheLoadSharingPowerFactorIsNegativeFromTheTopBit) {
  sheet = "IFACE_PX7.PX7_UB";
  for (const auto& [field, factor, leading] :
       {std::tuple{0x7FFF, "32.767", "0"}, {0x8000, "32.768", "1"}, {0x8001, "32.767", "1"}}) {
    send(0x183, {1, static_cast<uint8_t>(field), static_cast<uint8_t>(field >> 8), 0, 0, 0, 0, 0});
    script({std::string("expect %.PF_A2B == ") + factor + " 0.0001", std::string("expect %.PF_LEADING == ") + leading});
  }
}

TEST_F(PowerDevices, TheRelaysThirdPdoIsDecoded) {
  sheet = "_ub58";
  send(0x384, {1, 0x88, 0x13, 0, 0, 0, 0, 0});
  send(0x384, {2, 0, 0, 0x40, 0x42, 0x0F, 0, 0});
  send(0x384, {11, 0x02, 0, 0xDC, 0x05, 0, 0, 0});
  send(0x384, {8, 0, 0x80, 0xFC, 0x08, 0, 0, 0});
  script({"expect %.HZ.MULTIPLY == 50 0.001", "expect IFACE_TQZ.REAL_POWER.A_NAME == 1000 0.001",
          "expect %.MULT_CURRENT_L1.MULTIPLY == 1.5 0.001", "expect %.PDO3_MUX11_BYTE12.OUT_2_1 == 1",
          "expect %.PDO3_MUX8_BYTE12.OUT_16_1 == 1", "expect %.VOLT_L1N_MULT.MULTIPLY == 230 0.001",
          "expect IFACE_TQZ.COMM_FLT.B_NAME == 0"});
  // The first PDO's silence counts from the opening of the network, 3 s after the start.
  script({"run 1", "expect IFACE_TQZ.COMM_FLT.B_NAME == 1"});
  send(0x184, {0, 0, 0, 0, 0});
  script({"run 0.1", "expect IFACE_TQZ.COMM_FLT.B_NAME == 0", "run 2", "expect %.HZ.MULTIPLY == 0"});
}

TEST_F(PowerDevices, TheRelaysPowerIsOutOfRangeFrom100KilowattsAboveTheMaximumLoadUntilBelowIt) {
  const int maximum = maximumLoad();
  for (const auto& [excess, faulty] : {std::pair{99, "0"}, {101, "1"}, {1, "1"}, {-1, "0"}}) {
    sendPower(0x384, 2, maximum + excess);
    script({"run 0.3", std::string("expect IFACE_TQZ.RANGE_FLT.AND == ") + faulty});
  }
}

// The load-sharing device's kW is faulty while its message is missing, when the device is in use, and from 100 kW
// above the largest load until it falls below that load.
TEST_F(PowerDevices, TheLoadSharingPowerIsFaultyWhenSilentInUseOrOutOfRange) {
  sheet = "IFACE_PX7";
  script({"expect %.COMM_FLT.B_NAME == 1", "expect %.KW_FAULT.OR == 1"});
  const int maximum = maximumLoad();
  for (const auto& [excess, faulty] : {std::pair{99, "0"}, {100, "1"}, {1, "1"}, {-1, "0"}}) {
    sendPower(0x183, 3, maximum + excess);
    script({"run 0.4", "expect %.COMM_FLT.B_NAME == 0", std::string("expect %.RANGE_CHK.A_COMPARE == ") + faulty,
            std::string("expect %.KW_FAULT.OR == ") + faulty});
  }

  // Silent again, and then no longer in use.
  script({"run 2.5", "expect %.COMM_FLT.B_NAME == 1", "expect %.KW_FAULT.OR == 1", "set CNFG_CAN3.CNFG_B_PX7.IN_1 0",
          "set MASTER.ENBL_CNFG.IN_2 1", "run 1.5", "set MASTER.ENBL_CNFG.IN_2 0", "run 1",
          "expect CNFG_CAN3.USE_PX7.B_NAME == 0", "expect _ub56.RD_00.MSG_TO == 1", "expect %.COMM_FLT.B_NAME == 0",
          "expect %.KW_FAULT.OR == 0"});
}

TEST_F(PowerDevices, TheRelaysRatiosAreReadInTurnAndScaleItsFastPower) {
  sheet = "_ub58";
  script({"set %.TQZ800_RSET.IN_1 1", "run 0.2"});
  EXPECT_THAT(network3.take(0x604), ElementsAre(canFrame(0x604, {0x40, 0x09, 0x27, 1, 0, 0, 0, 0})));
  send(0x584, {0x43, 0x09, 0x27, 2, 1, 0, 0, 0});
  script({"expect %.TQZ_SDO_PT.STATUS == 1"});
  send(0x584, {0x43, 0x09, 0x27, 1, 0x10, 0x27, 0, 0});
  EXPECT_THAT(network3.take(0x604), ElementsAre(canFrame(0x604, {0x40, 0x0E, 0x27, 1, 0, 0, 0, 0})));
  send(0x584, {0x4B, 0x0E, 0x27, 1, 0xF4, 0x01, 0, 0});
  send(0x584, {0x47, 0x09, 0x27, 1, 5, 0, 0, 0});  // of the wrong size

  script({"set IFACE_TQZ.PWR_SIG_SW.CTRL 1"});
  send(0x184, {0, 0, 0, 0x18, 0xFC});
  send(0x184, {1, 0, 0, 0x01, 0x00});
  script({"expect %.READ_I_PT.IOUT == 10000", "expect %.READ_I_CT.IOUT == 500",
          "expect IFACE_TQZ.REAL_POWER.A_NAME == -3092.95 0.01"});

  network3.take();
  script({"set %.TQZ_SDO_CT.DN_TRIG 1", "run 0.5"});
  EXPECT_THAT(network3.take(0x604), ElementsAre(canFrame(0x604, {0x2B, 0x0E, 0x27, 1, 0, 0, 0, 0})));
  send(0x584, {0x80, 0x0E, 0x27, 1, 0, 0, 2, 6});
  script({"expect %.TQZ_SDO_CT.STATUS == 3"});
}

// The relay's status words under multiplex numbers 8 and 9 (bytes 1-2), bit 0 first: each bit lights its own output
// of the word and no other. The relay sends 16 bits, so the word's outputs 17 to 32 stay off.
TEST_F(PowerDevices, EachStatusBitOfTheRelayLightsItsOwnOutput) {
  sheet = "_ub58";
  const auto lit = [&](const std::string& word, int only) {
    for (int k = 1; k <= 32; ++k) {
      script({"expect %." + word + ".OUT_" + std::to_string(k) + "_1 == " + std::to_string(k == only ? 1 : 0)});
    }
  };
  for (const auto& [multiplex, word, other] :
       {std::tuple{8, "PDO3_MUX8_BYTE12", "PDO3_MUX9_BYTE12"}, {9, "PDO3_MUX9_BYTE12", "PDO3_MUX8_BYTE12"}}) {
    for (int bit = 0; bit < 16; ++bit) {
      const auto first = static_cast<uint16_t>(1U << bit);
      send(0x384, {static_cast<uint8_t>(multiplex), static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8), 0, 0,
                   0, 0});
      lit(word, bit + 1);
    }
    send(0x384, {static_cast<uint8_t>(multiplex), 0, 0, 0, 0, 0, 0});
    lit(word, 0);
    lit(other, 0);
  }
  send(0x384, {8, 0xFF, 0xFF, 0, 0, 0, 0});
  for (int k = 1; k <= 32; ++k)
    script({"expect %.PDO3_MUX8_BYTE12.OUT_" + std::to_string(k) + "_1 == " + (k <= 16 ? "1" : "0")});
}

// The relay's voltages come in tenths of a volt (bytes 3-6): the line-to-line ones under multiplex numbers 5 to 7, the
// line-to-neutral ones under 8 to 10, and the generator voltage is the wye one (number 0) or, when set, the delta one
// (number 1).
TEST_F(PowerDevices, TheRelaysVoltagesAreItsTenthsOfAVolt) {
  sheet = "_ub58";
  const auto voltage = [&](uint8_t multiplex, int32_t tenths) {
    auto frame = canFrame(0x384, {multiplex, 0, 0, 0, 0, 0, 0, 0});
    storeLittle<int32_t>(std::span(frame.data).subspan(3), tenths);
    network3.send(frame);
    script({"run 0.16"});
  };
  struct Line {
    uint8_t multiplex;
    std::string name;
    int32_t tenths;
  };
  const std::vector<Line> lines = {{5, "L1L2", 110010}, {6, "L2L3", 110020}, {7, "L3L1", 110030},
                                   {8, "L1N", 63510},   {9, "L2N", 63520},   {10, "L3N", -5}};
  for (const Line& line : lines) voltage(line.multiplex, line.tenths);
  voltage(0, 63500);
  voltage(1, 110000);
  for (const Line& line : lines) {
    script({"expect %.VOLT_" + line.name + "_A.OUT_1 == " + std::to_string(line.tenths),
            "expect %.VOLT_" + line.name + "_MULT.MULTIPLY == " + std::to_string(line.tenths / 10.0) + " 0.01"});
  }
  script({"expect %.VOLT_A.OUT_1 == 63500", "expect %.VOLT_MULT.MULTIPLY == 6350 0.01", "set %.DELTA_WYE_SW.CTRL 1",
          "run 0.16", "expect %.VOLT_A.OUT_1 == 110000", "expect %.VOLT_MULT.MULTIPLY == 11000 0.01"});
}

// The relay's third PDO: the multiplex number in byte 0, a 16-bit word in bytes 1-2 and a signed 32-bit word in bytes
// 3-6, each marked not supported by a top byte of 0xFF and in error by one of 0xFE.
struct RelayTelegram {
  std::vector<uint8_t> bytes;  // D0 to D6
  int multiplex, first, second;
  // NOT_SUP and ERROR of the three fields, in the order of the bytes
  std::array<int, 6> flags;
};

TEST_F(PowerDevices, TheRelaysThirdPdoGivesItsFieldsAndTheirMarks) {
  sheet = "_ub58";
  const std::vector<RelayTelegram> rows = {
      {{0x05, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12}, 5, 0x1234, 0x12345678, {0, 0, 0, 0, 0, 0}},
      {{0xFF, 0, 0, 0, 0, 0, 0}, 255, 0, 0, {1, 0, 0, 0, 0, 0}},
      {{0xFE, 0, 0, 0, 0, 0, 0}, 254, 0, 0, {0, 1, 0, 0, 0, 0}},
      {{0, 0x01, 0xFF, 0, 0, 0, 0}, 0, 0xFF01, 0, {0, 0, 1, 0, 0, 0}},
      {{0, 0x01, 0xFE, 0, 0, 0, 0}, 0, 0xFE01, 0, {0, 0, 0, 1, 0, 0}},
      // A mark of not supported leaves the error mark as it was.
      {{0, 0x01, 0xFF, 0, 0, 0, 0}, 0, 0xFF01, 0, {0, 0, 1, 1, 0, 0}},
      {{0, 0, 0, 0x01, 0, 0, 0xFF}, 0, 0, -16777215, {0, 0, 0, 0, 1, 0}},
      {{0, 0, 0, 0x01, 0, 0, 0xFE}, 0, 0, -33554431, {0, 0, 0, 0, 0, 1}},
      {{0, 0, 0, 0x01, 0, 0, 0x80}, 0, 0, -2147483647, {0, 0, 0, 0, 0, 0}},
  };
  const char* flags[] = {"TPDO3_MUX_ID.NOT_SUP",    "TPDO3_MUX_ID.ERROR",          "TPDO3_DATA_BYTE12.NOT_SUP",
                         "TPDO3_DATA_BYTE12.ERROR", "TPDO3_DATA_BYTE3456.NOT_SUP", "TPDO3_DATA_BYTE3456.ERROR"};
  for (const RelayTelegram& row : rows) {
    auto frame = canFrame(0x384, {0, 0, 0, 0, 0, 0, 0, 0});
    std::ranges::copy(row.bytes, frame.data.begin());
    network3.send(frame);
    script({"run 0.16", "expect %.TPDO3_MUX_ID.IOUT == " + std::to_string(row.multiplex),
            "expect %.TPDO3_DATA_BYTE12.IOUT == " + std::to_string(row.first),
            "expect %.TPDO3_DATA_BYTE3456.IOUT == " + std::to_string(row.second)});
    for (int k = 0; k < 6; ++k) script({"expect %." + std::string(flags[k]) + " == " + std::to_string(row.flags[k])});
  }
}

// Silent for 25 passes of 80 ms, the telegram has timed out and its fields read 0; the next one clears the time-out.
// Each time-out of the relay's two PDOs is a link fault of the relay, unless the setting keeps it off.
TEST_F(PowerDevices, TheRelaysThirdPdoTimesOutAfter2sAndFaultsTheLink) {
  sheet = "_ub58";
  const auto fastPdo = [&] { network3.send(canFrame(0x184, {0, 0, 0, 0, 0})); };
  fastPdo();
  send(0x384, {5, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12});
  script({"expect %.RD_03.MSG_TO == 0", "expect %.RD01_OR_RD03_TM_OUT.OR == 0", "expect IFACE_TQZ.COMM_FLT.B_NAME == 0",
          "until %.RD_03.OLD_DATA == 1920 2", "expect %.RD_03.MSG_TO == 0", "expect %.TPDO3_MUX_ID.IOUT == 5"});
  fastPdo();
  script({"until %.RD_03.MSG_TO == 1 0.1", "expect %.RD_03.OLD_DATA == 2000", "expect %.TPDO3_MUX_ID.IOUT == 0",
          "expect %.TPDO3_DATA_BYTE12.IOUT == 0", "expect %.TPDO3_DATA_BYTE3456.IOUT == 0",
          "expect %.RD_01.MSG_TO == 0", "expect %.RD01_OR_RD03_TM_OUT.OR == 1", "run 0.1",
          "expect IFACE_TQZ.ENA_TQZ800_TO.AND == 1", "expect IFACE_TQZ.COMM_FLT.B_NAME == 1"});
  script({"set IFACE_TQZ.ENA_TQZ800_TO.IN_2 0", "run 0.2", "expect IFACE_TQZ.ENA_TQZ800_TO.AND == 0",
          "expect IFACE_TQZ.COMM_FLT.B_NAME == 0", "set IFACE_TQZ.ENA_TQZ800_TO.IN_2 1"});
  fastPdo();
  send(0x384, {5, 0, 0, 0, 0, 0, 0});
  script({"expect %.RD_03.MSG_TO == 0", "expect %.RD01_OR_RD03_TM_OUT.OR == 0", "expect %.TPDO3_MUX_ID.IOUT == 5"});
}

// Without the relay in the configuration its third PDO is not taken, and its silence is no time-out.
TEST_F(NetworksFixture, TheRelaysThirdPdoIsLeftAloneWhileNoRelayIsConfigured) {
  sheet = "_ub58";
  script({"set CNFG_CAN3.CNFG_B_PX7.IN_1 1", "set CNFG_CAN3.CNFG_I_PX7.IN_1 3", "run 4",
          "expect CNFG_CAN3.USE_TQZ.B_NAME == 0", "expect CNFG_CAN3.CAN3_USED.B_NAME == 1"});
  network3.send(canFrame(0x381, {5, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12}));
  script({"run 3", "expect %.RD_03.NEW_DATA == 0", "expect %.TPDO3_MUX_ID.IOUT == 0", "expect %.RD_03.OLD_DATA == 0",
          "expect %.RD_03.MSG_TO == 0", "expect %.RD01_OR_RD03_TM_OUT.OR == 0",
          "expect IFACE_TQZ.ENA_TQZ800_TO.AND == 0"});
}

// The interval between telegrams is filtered, a tenth of each new one at a time.
TEST_F(PowerDevices, TheRelaysThirdPdoIntervalSettlesAtItsPeriod) {
  sheet = "_ub58";
  for (const auto& [seconds, milliseconds] : {std::pair{"0.08", "80"}, {"0.16", "160"}}) {
    for (int telegram = 0; telegram < 80; ++telegram) {
      network3.send(canFrame(0x384, {1, 0, 0, 0, 0, 0, 0, 0}));
      network3.send(canFrame(0x184, {0, 0, 0, 0, 0}));
      script({std::string("run ") + seconds});
    }
    script({std::string("expect %.RD_03.DATA_RATE == ") + milliseconds + " 0.5"});
  }
}

}  // namespace
}  // namespace kest::support
