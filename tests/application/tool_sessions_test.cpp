// Who is connected through the service protocol, as tools and the display see it, and what the local display, the
// last session from the loopback address, may do: its level, the simulation permissive, the change token, service
// login and plain operation.
#include <array>

#include "field/field.h"
#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

constexpr uint32_t kLoopback = 0x7F000001;
using service::ChangeToken;

class ToolSessions : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commissionReady();
    unit.controller.module().field().toolSessions.QKTcpPorts = ports;
  }

  // The unit outlives the sessions shown to it.
  void TearDown() override { unit.controller.module().field().toolSessions.QKTcpPorts = {}; }

  void open(int slot, uint32_t address, uint8_t level, ChangeToken token, uint8_t error = 0) {
    service::QkTcpPortEntry& port = ports[slot - 1];
    port.peerAddress = address;
    port.session.level = level;
    port.session.token = token;
    port.lastError = error;
  }

  void close(int slot) { ports[slot - 1].session.token = ChangeToken::None; }

  void pass() { values.pass(RateGroup::R80); }

  float mode(const std::string& name) { return values.number("IFACE_MODE." + name); }

  std::array<service::QkTcpPortEntry, 8> ports{};
  Values values{unit.controller};
};

// Every slot shows its own session; a closed one shows zeros, whatever it last held.
TEST_F(ToolSessions, ShowEverySession) {
  for (int slot = 1; slot <= 8; ++slot) {
    open(slot, 0x0A000000 + slot, static_cast<uint8_t>(slot), static_cast<ChangeToken>(slot % 3 + 1),
         static_cast<uint8_t>(20 + slot));
  }
  close(4);
  pass();
  for (int slot = 1; slot <= 8; ++slot) {
    const std::string n = std::to_string(slot);
    const bool open = slot != 4;
    EXPECT_EQ(mode("CORVALIN.IP_ADDR_" + n), open ? 0x0A000000 + slot : 0) << slot;
    EXPECT_EQ(mode("QK_SOCKET_" + n + ".I_NAME"), open ? 0x0A000000 + slot : 0) << slot;
    EXPECT_EQ(mode("CORVALIN.IP_LEV_" + n), open ? slot : 0) << slot;
    EXPECT_EQ(mode("CORVALIN.IP_STS_" + n), open ? slot % 3 + 1 : 0) << slot;
    EXPECT_EQ(mode("CORVALIN.IP_ERR_" + n), open ? 20 + slot : 0) << slot;
    EXPECT_EQ(mode("LOCATE_DISPLY_" + n + ".LT"), 1) << slot;
  }
  EXPECT_EQ(mode("LOCAL_LEVEL.I_MUX_HSS"), 0);
  EXPECT_EQ(mode("LOCAL_LEVEL.INT_SEL"), 0);
  EXPECT_EQ(mode("LOCAL_STATUS.I_MUX_HSS"), 0);
  EXPECT_EQ(mode("LOCAL_DISP_SOCKET.I_NAME"), 0);
}

// An address is compared with 127.0.0.1 as a signed word, so that one from 128.0.0.0 up counts as less.
TEST_F(ToolSessions, FindTheLocalDisplayByItsAddress) {
  struct Row {
    uint32_t address;
    bool lt, eq, gt;
  };
  const Row rows[] = {{kLoopback, false, true, false},     {kLoopback + 1, false, false, true},
                      {kLoopback - 1, true, false, false}, {0xC0A8010A, true, false, false},
                      {0x80000000, true, false, false},    {0x7FFFFFFF, false, false, true}};
  for (const Row& row : rows) {
    open(3, row.address, 7, ChangeToken::Allowed);
    pass();
    EXPECT_EQ(mode("LOCATE_DISPLY_3.LT"), row.lt) << std::hex << row.address;
    EXPECT_EQ(mode("LOCATE_DISPLY_3.EQ"), row.eq) << std::hex << row.address;
    EXPECT_EQ(mode("LOCATE_DISPLY_3.GT"), row.gt) << std::hex << row.address;
    EXPECT_EQ(mode("LOCAL_LEVEL.I_MUX_HSS"), row.eq ? 7 : 0) << std::hex << row.address;
  }
}

// The local display's level, token and slot are those of the last slot with a session from the loopback address.
TEST_F(ToolSessions, TakeTheLastLocalSession) {
  for (int slot = 1; slot <= 8; ++slot) {
    ports = {};
    open(slot, kLoopback, static_cast<uint8_t>(slot + 3), slot % 2 ? ChangeToken::Holder : ChangeToken::Allowed);
    pass();
    EXPECT_EQ(mode("LOCAL_LEVEL.I_MUX_HSS"), slot + 3) << slot;
    EXPECT_EQ(mode("LOCAL_LEVEL.INT_SEL"), slot) << slot;
    EXPECT_EQ(mode("LOCAL_STATUS.I_MUX_HSS"), slot % 2 ? 3 : 2) << slot;
    EXPECT_EQ(mode("LOCAL_STATUS.INT_SEL"), slot) << slot;
    EXPECT_EQ(mode("LOCAL_DISP_SOCKET.I_NAME"), slot) << slot;
  }
  ports = {};
  open(2, kLoopback, 11, ChangeToken::Holder);
  open(5, kLoopback, 4, ChangeToken::Locked);
  open(7, 0xC0A8010A, 15, ChangeToken::Allowed);
  pass();
  EXPECT_EQ(mode("LOCAL_LEVEL.I_MUX_HSS"), 4);
  EXPECT_EQ(mode("LOCAL_STATUS.I_MUX_HSS"), 1);
  EXPECT_EQ(mode("LOCAL_DISP_SOCKET.I_NAME"), 5);
  close(5);
  pass();
  EXPECT_EQ(mode("LOCAL_LEVEL.I_MUX_HSS"), 11);
  EXPECT_EQ(mode("LOCAL_DISP_SOCKET.I_NAME"), 2);
}

// The simulation is permitted to a local display at the needed level (3) or above, or on a desk without hardware;
// a local display at 11 or above is a service user; one that holds the change token may write.
TEST_F(ToolSessions, GiveTheLocalDisplayItsAccess) {
  struct Row {
    int level;  // 0: no local display
    ChangeToken token;
    int needed;
    bool noHardware;
    bool permitted, serviceUser, writes;
  };
  const Row rows[] = {
      {0, ChangeToken::None, 3, false, false, false, false},    {0, ChangeToken::None, 3, true, true, false, false},
      {2, ChangeToken::Allowed, 3, false, false, false, false}, {3, ChangeToken::Allowed, 3, false, true, false, false},
      {7, ChangeToken::Allowed, 3, false, true, false, false},  {1, ChangeToken::Allowed, 3, true, true, false, false},
      {7, ChangeToken::Allowed, 8, false, false, false, false}, {8, ChangeToken::Allowed, 8, false, true, false, false},
      {10, ChangeToken::Holder, 3, false, true, false, true},   {11, ChangeToken::Holder, 3, false, true, true, true},
      {15, ChangeToken::Locked, 3, false, true, true, false},   {11, ChangeToken::Allowed, 3, false, true, true, false},
  };
  // As it comes, the needed level is 3.
  values.set("MASTER.NO_HARDWARE.EQ", 0);
  for (const auto& [level, permitted] : {std::pair{2, 0}, std::pair{3, 1}}) {
    open(6, kLoopback, static_cast<uint8_t>(level), ChangeToken::Allowed);
    pass();
    EXPECT_EQ(mode("SIM_PERM.B_NAME"), permitted) << level;
  }
  for (const Row& row : rows) {
    ports = {};
    if (row.level) open(6, kLoopback, static_cast<uint8_t>(row.level), row.token);
    values.set("IFACE_MODE.LOCAL_LVL.IN_2", static_cast<float>(row.needed));
    values.set("MASTER.NO_HARDWARE.EQ", row.noHardware);
    pass();
    EXPECT_EQ(mode("SIM_PERM.B_NAME"), row.permitted) << row.level << " of " << row.needed << " " << row.noHardware;
    EXPECT_EQ(mode("LVL_CHK_OK.OR"), row.permitted) << row.level;
    EXPECT_EQ(mode("SERV_USER.B_NAME"), row.serviceUser) << row.level;
    EXPECT_EQ(mode("LOCAL_DISP_WRITE.B_NAME"), row.writes) << row.level;
    EXPECT_EQ(mode("LOCAL_LVL.LT"), row.level < row.needed) << row.level;
    EXPECT_EQ(mode("LOCAL_SERV_USER.LT"), row.level < 11) << row.level;
    EXPECT_EQ(mode("LOCAL_WRITE.LT"), static_cast<int>(row.token) < 3) << row.level;
  }
}

// Only a tripped unit is simulated, and only on the word of a local display at the needed level, where there is
// hardware; input 1 is left open so that it holds nothing off.
TEST_F(ToolSessions, SimulateOnlyForALocalDisplayAtItsLevel) {
  struct Row {
    int tripped, level, simulated;
  };
  values.set("MASTER.NO_HARDWARE.EQ", 0);
  values.set("CNFG_BI.BI_01_KEST.BI_KEST", 0);
  for (const Row& row : {Row{0, 3, 0}, Row{1, 2, 0}, Row{1, 3, 1}}) {
    values.set("SHUTDOWNS.ANY_SD.B_NAME", row.tripped);
    open(6, kLoopback, static_cast<uint8_t>(row.level), ChangeToken::Allowed);
    console.execute("set SPEED_SIM.INTERNAL_SIM.IN_1 1");
    pass();
    EXPECT_EQ(values.number("SPEED_SIM.ENA__SIM.B_NAME"), row.simulated) << row.tripped << " " << row.level;
  }
}

// Plain operation: after the power-up pulse, and in none of the service, calibration and configure modes.
TEST_F(ToolSessions, ShowPlainOperation) {
  for (const auto& [noOther, operate] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{1, 1}}) {
    values.set("IFACE_MODE.NO_OTHER.NOR", noOther);
    pass();
    EXPECT_EQ(mode("OPERATE.B_NAME"), operate) << noOther;
    EXPECT_EQ(values.number("RESET.PWR_UP_N.NOT"), 1);
  }
}

}  // namespace
}  // namespace kest
