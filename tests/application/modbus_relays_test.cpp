// The relays that a Modbus master switches: each relay's on, off and energise commands, and the unit texts shown beside
// the load and its setpoint.
#include <tuple>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Relay {
  int number;
  int on, off, energise;  // commands
};

const std::vector<Relay> kRelays = {
    {2, 43, 44, 75}, {3, 45, 46, 76}, {4, 47, 48, 77}, {5, 49, 50, 78},
    {6, 51, 52, 79}, {7, 53, 54, 80}, {8, 94, 95, 96},
};

class ModbusRelays : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    play("run 1");
  }

  // The commands as the Modbus block has them (no port is enabled, so it leaves them), for one 80 ms pass.
  void command(const std::vector<int>& given) {
    for (const Relay& relay : kRelays) {
      for (int k : {relay.on, relay.off, relay.energise}) {
        values.set("MOD_BW.BW_CMD.SEL_" + std::to_string(k), std::ranges::count(given, k) > 0);
      }
    }
    values.pass(RateGroup::R80);
  }

  void expectRelays(int latched, int energised, const std::string& after) {
    for (const Relay& relay : kRelays) {
      const std::string n = std::to_string(relay.number);
      EXPECT_EQ(values.number("MOD_RELAY.RELAY_" + n + ".LATCH"), relay.number == latched) << n << " after " << after;
      EXPECT_EQ(values.number("MOD_RELAY.RELAY" + n + "_ON.OR"), relay.number == latched || relay.number == energised)
          << n << " after " << after;
    }
  }

  Values values{unit.controller};
};

// Each relay by its own commands: on latches it, off releases it, and the energise command holds it only while given.
TEST_F(ModbusRelays, FollowTheirOwnCommands) {
  for (const Relay& relay : kRelays) {
    const std::string n = std::to_string(relay.number);
    command({relay.on});
    command({});
    expectRelays(relay.number, 0, "on " + n);
    command({relay.off});
    command({});
    expectRelays(0, 0, "off " + n);
    command({relay.energise});
    expectRelays(0, relay.number, "energise " + n);
    command({});
    expectRelays(0, 0, "energise ended " + n);
    command({relay.on, relay.off});  // on wins
    expectRelays(relay.number, 0, "on and off " + n);
    command({relay.off});
  }
}

// Also the settings that stand for each command.
TEST_F(ModbusRelays, FollowTheSettingsBesideTheCommands) {
  for (const Relay& relay : kRelays) {
    const std::string n = std::to_string(relay.number);
    play("set MOD_RELAY.RLY" + n + "_ON.IN_2 1");
    command({});
    play("set MOD_RELAY.RLY" + n + "_ON.IN_2 0");
    command({});
    expectRelays(relay.number, 0, "set on " + n);
    play("set MOD_RELAY.RLY" + n + "_OFF.IN_2 1");
    command({});
    play("set MOD_RELAY.RLY" + n + "_OFF.IN_2 0; set MOD_RELAY.RELAY" + n + "_ON.IN_2 1");
    command({});
    expectRelays(0, relay.number, "set energise " + n);
    play("set MOD_RELAY.RELAY" + n + "_ON.IN_2 0");
  }
}

// The relay function that coil 41 drives energises every relay.
TEST_F(ModbusRelays, AllFollowTheCoilOfRelayFunction36) {
  values.set("BO_MUX.SEL_STATES.LIST_36", 1);
  command({});
  for (const Relay& relay : kRelays) {
    EXPECT_EQ(values.number("MOD_RELAY.RELAY" + std::to_string(relay.number) + "_ON.OR"), 1) << relay.number;
  }
}

struct Unit {
  bool measured, megawatts, droopReady;
  std::string text;
  int number;
};

// The load in MW while measured and so chosen, else in KW while the droop has its load, else in percent.
TEST_F(ModbusRelays, NameTheLoadsUnit) {
  const Unit rows[] = {
      {true, true, true, "MW", 1},  {true, true, false, "MW", 1}, {false, true, true, "KW", 2},
      {true, false, true, "KW", 2}, {true, false, false, "%", 0}, {false, true, false, "%", 0},
  };
  for (const Unit& row : rows) {
    values.set("DROOP.KW_OK.AND", row.measured);
    values.set("MESSAGE.SEL_MW.B_NAME", row.megawatts);
    values.set("IFACE_OUT_SPEED.KW_DROOP_RDY.B_NAME", row.droopReady);
    command({});
    EXPECT_EQ(values.text("MESSAGE.LOAD_UNIT.B_TO_STR"), row.text);
    EXPECT_EQ(values.number("MESSAGE.LOAD_UNIT.MSG_SEL"), row.number) << row.text;
  }
}

// The setpoint is in RPM unless so chosen; then in MW or KW while the droop has its load.
TEST_F(ModbusRelays, NameTheSetpointsUnit) {
  const auto setpointUnit = [&](bool megawatts, bool droopReady) {
    values.set("MESSAGE.SEL_MW.B_NAME", megawatts);
    values.set("IFACE_OUT_SPEED.KW_DROOP_RDY.B_NAME", droopReady);
    command({});
    return values.text("MESSAGE.SETPT_UNIT.B_TO_STR") + " " +
           std::to_string(static_cast<int>(values.number("MESSAGE.SETPT_UNIT.MSG_SEL")));
  };
  EXPECT_EQ(setpointUnit(true, true), "RPM 0");
  play("set MESSAGE.SEL_CTRL.IN_2 0");
  EXPECT_EQ(setpointUnit(true, true), "MW 1");
  EXPECT_EQ(setpointUnit(false, true), "KW 2");
  EXPECT_EQ(setpointUnit(true, false), "RPM 0");
}

// The tools see a reset of the links by the operator's reset and by the start of the program.
TEST_F(ModbusRelays, ShowTheLinksResetByEitherCause) {
  for (const auto& [reset, started, shown] : {std::tuple{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 0}}) {
    values.set("RESET.RST.ONE_SHOT", reset);
    values.set("SIO1.DLY_RST_MD.DELAY", started);
    values.pass(RateGroup::R80);
    EXPECT_EQ(values.number("MOD_LNK_STAT.RST_MODBUS.OR"), shown) << reset << started;
  }
}

}  // namespace
}  // namespace kest
