// What the networks' checks and messages give the devices and the tools: the watch on network 3's link and its
// devices, the node start, the red indicator, the bus load and the positioners' tracking limits.
#include "networks_fixture.h"
#include "support/simulated_positioner.h"

namespace kest::support {
namespace {

using platform::CanErrorState;

struct NetworkChecks : NetworksFixture {
  NetworkChecks() { sheet = "CNFG_CAN3"; }

  // A frame on network 3 every `every` frames of 10 ms, for `frames` frames.
  void traffic(int every, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      if (frame % every == 0) network3.send(canFrame(0x701, {5}));
      script({"run 0.01"});
    }
  }

  void resetLink() { script({"set %.CAN3_RST.IN_3 1", "run 0.1", "set %.CAN3_RST.IN_3 0"}); }

  void openConfigurationWindow() { script({"set MASTER.ENBL_CNFG.IN_2 1", "run 1", "set MASTER.ENBL_CNFG.IN_2 0"}); }

  int frames(const std::string& name, int count) {
    int lit = 0;
    for (int frame = 0; frame < count; ++frame) {
      output.str("");
      script({"run 0.01", "get " + name});
      lit += output.str().ends_with("1\n");
    }
    return lit;
  }
};

// A silence of 20 ms raises the link alarm, one of 80 ms the link error; both stay until a reset.
TEST_F(NetworkChecks, NetworkThreesLinkAlarmsAfter20msAndFailsAfter80msOfSilence) {
  script({"run 5"});
  resetLink();
  traffic(2, 20);
  script({"expect %.P_STAT.LNK_ALM == 0", "expect %.P_STAT.LNK_ERR == 0", "expect %.NTW_HLTHY.NOT == 1"});
  traffic(3, 30);
  script({"expect %.P_STAT.LNK_ALM == 1", "expect %.P_STAT.LNK_ERR == 0"});
  resetLink();
  traffic(8, 40);
  script({"expect %.P_STAT.LNK_ERR == 0", "expect %.NTW_HLTHY.NOT == 1"});
  traffic(9, 40);
  script({"expect %.P_STAT.LNK_ERR == 1", "expect %.NTW_HLTHY.NOT == 0"});
  traffic(2, 20);
  script({"expect %.P_STAT.LNK_ALM == 1", "expect %.P_STAT.LNK_ERR == 1"});
  resetLink();
  traffic(2, 20);
  script({"expect %.P_STAT.LNK_ALM == 0", "expect %.P_STAT.LNK_ERR == 0"});
}

// The failed link is a fault of network 3 only where the network is used: by any device, or by the setting alone.
TEST_F(NetworkChecks, ASilentLinkIsAFaultOnlyWhereTheNetworkIsUsed) {
  script({"run 5"});
  resetLink();
  script({"run 0.5", "expect %.P_STAT.LNK_ERR == 1", "expect %.CAN3_USED.B_NAME == 0", "expect %.CAN3_FLT.AND == 0"});
  for (const char* use : {"%.DVICE_CHK.IN_4", "%.CNFG_B_TQZ.IN_1", "%.CNFG_B_PX7.IN_1", "%.CNFG_B_PRVX.IN_1"}) {
    script({std::string("set ") + use + " 1"});
    openConfigurationWindow();
    script({"run 0.5", "expect %.CAN3_USED.B_NAME == 1", "expect %.CAN3_FLT.AND == 1"});
    script({std::string("set ") + use + " 0"});
    openConfigurationWindow();
    script({"run 0.5", "expect %.CAN3_USED.B_NAME == 0", "expect %.CAN3_FLT.AND == 0"});
  }
  // Used, with a link that is heard.
  script({"set %.DVICE_CHK.IN_4 1"});
  resetLink();
  traffic(2, 20);
  script({"expect %.CAN3_USED.B_NAME == 1", "expect %.P_STAT.LNK_ERR == 0", "expect %.CAN3_FLT.AND == 0"});
}

// The devices' node ids and write enables are adopted only in the configuration window.
TEST_F(NetworkChecks, TakesTheDevicesSettingsOnlyInTheConfigurationWindow) {
  script({"run 5", "expect %.TQZ_NOD_ID.I_NAME == 1", "expect %.PX7_NOD_ID.I_NAME == 1"});
  script({"set %.CNFG_I_TQZ.IN_1 9", "set %.CNFG_I_PX7.IN_1 127", "set %.CNFG_B_TQZ.IN_2 1", "set %.CNFG_B_PX7.IN_2 1",
          "run 1", "expect %.TQZ_NOD_ID.I_NAME == 1", "expect %.TQZ_WRT_ENBL.B_NAME == 0"});
  openConfigurationWindow();
  script({"run 0.5", "expect %.TQZ_NOD_ID.I_NAME == 9", "expect %.PX7_NOD_ID.I_NAME == 127",
          "expect %.TQZ_WRT_ENBL.B_NAME == 1", "expect %.PX7_WRT_ENBL.B_NAME == 1", "expect %.USE_TQZ.B_NAME == 0"});
  script({"set %.CNFG_B_TQZ.IN_2 0"});
  openConfigurationWindow();
  script({"run 0.5", "expect %.TQZ_WRT_ENBL.B_NAME == 0", "expect %.PX7_WRT_ENBL.B_NAME == 1"});
}

// Setting NODE_OP starts the own node with a start addressed to its id, once per rising edge.
TEST_F(NetworkChecks, StartsItsOwnNodeWhenAskedTo) {
  sheet = "CNFG_CAN1.NETWORK1";
  script({"set %.AUTOGO2OP 0", "run 5", "expect %.NMT_STATUS == 127"});
  network1.take();
  script({"set %.NODE_OP 1", "run 1", "expect %.NMT_STATUS == 5"});
  EXPECT_EQ(std::ranges::count(network1.take(), canFrame(0x000, {1, 31})), 1);
  script({"run 1"});
  EXPECT_EQ(std::ranges::count(network1.take(), canFrame(0x000, {1, 31})), 0);
}

// The broadcast start comes every 100 frames of 10 ms, neither 99 nor 101.
TEST_F(NetworkChecks, BroadcastsTheStartEverySecond) {
  script({"run 5"});
  network1.take();
  std::vector<int> starts;
  for (int frame = 0; frame < 400; ++frame) {
    script({"run 0.01"});
    if (std::ranges::count(network1.take(), canFrame(0x000, {1, 0})) > 0) starts.push_back(frame);
  }
  ASSERT_EQ(starts.size(), 4u);
  for (size_t k = 1; k < starts.size(); ++k) EXPECT_EQ(starts[k] - starts[k - 1], 100);
}

// Network 3's SYNC comes every 10 ms unless set otherwise.
TEST_F(NetworkChecks, NetworkThreeSynchronisesEvery10ms) {
  script({"run 5"});
  network3.take();
  script({"run 1"});
  EXPECT_EQ(std::ranges::count(network3.take(), canFrame(0x080)), 100);
}

// A warning lights the red indicator for 200 ms in every 1.2 s; the green stays on in operational.
TEST_F(NetworkChecks, FlashesRedOnAWarning) {
  sheet = "CNFG_CAN1.NETWORK1";
  script({"run 5"});
  EXPECT_EQ(frames("%.RED_LED", 120), 0);
  can.controller(0).setStatus({CanErrorState::Warning, CanErrorState::Ok});
  script({"run 0.5"});
  EXPECT_EQ(frames("%.RED_LED", 120), 20);
  EXPECT_EQ(frames("%.GRN_LED", 120), 120);
  can.controller(0).setStatus({CanErrorState::Ok, CanErrorState::Warning});
  script({"run 0.5"});
  EXPECT_EQ(frames("%.RED_LED", 120), 20);
}

// Each direction's controller state: a warning sets its warning flag alone, error passive both.
TEST_F(NetworkChecks, ShowsEachDirectionsWarningAndErrorPassiveState) {
  sheet = "CNFG_CAN1.NETWORK1";
  script({"run 5"});
  struct Row {
    platform::CanStatus status;
    const char* flags;  // TX_WARN, TX_ERR, RX_WARN, RX_ERR
  };
  for (const auto& [status, flags] : {Row{{CanErrorState::Ok, CanErrorState::Warning}, "1000"},
                                      Row{{CanErrorState::Ok, CanErrorState::ErrorPassive}, "1100"},
                                      Row{{CanErrorState::Warning, CanErrorState::Ok}, "0010"},
                                      Row{{CanErrorState::ErrorPassive, CanErrorState::Ok}, "0011"}, Row{{}, "0000"}}) {
    can.controller(0).setStatus(status);
    script({"run 0.05"});
    for (int k = 0; const char* flag : {"TX_WARN", "TX_ERR", "RX_WARN", "RX_ERR"}) {
      script({std::string("expect %.") + flag + " == " + flags[k++]});
    }
    script({"expect %.BUS_OFF == 0"});
  }
}

// The positioners are sent their tracking alarm and shutdown limits in turn, 375 ms apart: each every 750 ms.
TEST_F(NetworkChecks, SendsThePositionersTheirTrackingLimitsInTurn375msApart) {
  sheet = "CNFG_CAN1";
  SimulatedPositioner first(can.bus(0), 1);
  SimulatedPositioner second(can.bus(0), 2);
  script({"set %.QT_CAN1 1", "set %.QT_RZV1 1", "set %.QT_RZV2 1", "run 5"});
  EXPECT_EQ(first.trackingAlarmLimit, 5.0f);
  EXPECT_EQ(first.trackingShutdownLimit, 10.0f);
  EXPECT_EQ(second.trackingShutdownLimit, 10.0f);
  script({"set %.RZV1.TRK_ALM_LM 0.5", "set %.RZV1.TRK_SD_LIM 101", "run 1"});
  EXPECT_EQ(first.trackingAlarmLimit, 0.5f);
  EXPECT_EQ(first.trackingShutdownLimit, 101.0f);
  EXPECT_EQ(second.trackingAlarmLimit, 5.0f);

  network1.take();
  script({"run 3"});
  const auto heard = network1.take();
  EXPECT_EQ(std::ranges::count_if(heard, [](const auto& frame) { return frame.id == 0x301; }), 4);
  EXPECT_EQ(std::ranges::count_if(heard, [](const auto& frame) { return frame.id == 0x302; }), 4);
}

// The bus load is the share of each 10 ms that the frames took, 51 bits a frame and 8 a byte, filtered by a tenth.
// Network 1 at 500 kbit/s carries its SYNC every 10 ms, 51 bits or 1.02 %; a peer's frame of 8 bytes in every 10 ms
// adds 115 bits, 2.3 %.
TEST_F(NetworkChecks, ShowsTheBusLoad) {
  sheet = "CNFG_CAN1.NETWORK1";
  script({"set %.AUTOGO2OP 0", "run 6", "expect %.CAN_LOAD == 1.02 0.03"});
  for (int frame = 0; frame < 100; ++frame) {
    network1.send(canFrame(0x701, {1, 2, 3, 4, 5, 6, 7, 8}));
    script({"run 0.01"});
  }
  script({"expect %.CAN_LOAD == 3.32 0.05"});
}

}  // namespace
}  // namespace kest::support
