// How the plant's three Modbus ports are watched: a used port that falls silent for longer than its time-out raises its
// alarm, and masters' writes stand only while one port or another carries traffic.
#include "plant.h"

namespace kest {
namespace {

struct Port {
  int number;
  std::string alarmFlag;  // in the alarm list as alarm 45 + number
};

void PrintTo(const Port& port, std::ostream* out) { *out << "port " << port.number; }

const Port kPorts[] = {
    {1, "MOD_LNK_STAT.SIO_LNK1_ALM.B_NAME"},
    {2, "MOD_LNK_STAT.LNK2_ALM.B_NAME"},
    {3, "MOD_LNK_STAT.LNK3_ALM.B_NAME"},
};

class OnePort : public Plant, public testing::WithParamInterface<Port> {
 protected:
  // Port 1 over RTU, port 2 over Modbus/TCP, port 3 over Modbus/UDP (port 5002). Only this port is used.
  void connectOnly(const Port& port) {
    if (port.number < 3) return connect(port.number == 1 ? Link::Rtu : Link::Tcp);
    script(R"(set QT_COMM.C1 1
              set CNFG_COMMS.QT_USE_LINK3 1
              set CNFG_COMMS.QT_PORT3 3
              set CNFG_COMMS.QT_PORT3_WRT_ENBL 1
              set RMT_LOCAL.QT_MOD3_ENB 1
              run 4)");
    datagrams_.emplace(udp(5002));
    master.emplace(LibmodbusMaster::rtu(unit.queue, *datagrams_, 3));
    poll(2s);
  }

  void expectValue(const std::string& name, const std::string& value) { script("expect " + name + " == " + value); }

  std::string alarm(const Port& port) { return "ALARMS.ANY.SEL_" + std::to_string(45 + port.number); }

 private:
  std::optional<Wire> datagrams_;
};

INSTANTIATE_TEST_SUITE_P(Plant, OnePort, testing::ValuesIn(kPorts),
                         [](const auto& port) { return "Port" + std::to_string(port.param.number); });

// With the default time-out of 10 s a link error comes on the 63rd silent pass of 160 ms: 10.08 s after the last
// request. The other ports, not used, raise nothing though they are silent too.
TEST_P(OnePort, AUsedPortThatFallsSilentRaisesItsAlarmAndItsAlone) {
  const Port& port = GetParam();
  commission();
  connectOnly(port);
  command(5);
  const std::string n = std::to_string(port.number);
  const LastRequest last = lastRequest();
  runTo(last.sent + 9900ms);
  expectValue("MOD.MOD1.LNK_ERR_" + n, "0");
  runTo(last.answered + 10300ms);
  expectValue("MOD.MOD1.LNK_ERR_" + n, "1");
  expectValue(port.alarmFlag, "1");
  script("run 1");  // the alarm list takes the flags up in a faster group
  expectValue(alarm(port), "1");
  for (const Port& other : kPorts) {
    if (other.number == port.number) continue;
    expectValue("MOD.MOD1.LNK_ERR_" + std::to_string(other.number), "1");
    expectValue(other.alarmFlag, "0");
    expectValue(alarm(other), "0");
  }
  expectValue("MOD_LNK_STAT.ALL_LNK_FAIL.B_NAME", "0");
}

// The write side stays live while this port alone carries traffic, and falls to 0 within a pass of its silence.
TEST_P(OnePort, WritesStandWhileThisPortAloneIsPolled) {
  const Port& port = GetParam();
  commission();
  script("set MOD.MOD1.AW_M_2 0.5");
  connectOnly(port);
  command(5);
  setCoil(60, true);
  setRegister(2, 300);
  poll(12s);
  expectValue("MOD.MOD1.BW_V_60", "1");
  expectValue("MOD.MOD1.AW_V_2", "150");
  script("run 10.3");
  expectValue("MOD.MOD1.BW_V_60", "0");
  expectValue("MOD.MOD1.AW_V_2", "0");
}

// A time-out of 2 s gives a link error on the 13th silent pass (2.08 s).
TEST_F(Plant, EachPortHasItsOwnTimeOut) {
  connect(Link::Rtu);
  script("set MOD.QT_TIME_OUT_1 2\nrun 0.5");
  const LastRequest last = lastRequest();
  runTo(last.sent + 1900ms);
  script("expect MOD.MOD1.LNK_ERR_1 == 0");
  runTo(last.answered + 2300ms);
  script("expect MOD.MOD1.LNK_ERR_1 == 1");
}

// A refused request marks the port and gives its error code; the reset clears both but not the share of errors.
TEST_F(Plant, AResetClearsTheErrorFlagAndCodeButNotTheShare) {
  commission();
  connect(Link::Tcp);
  std::array<uint16_t, 1> word{};
  EXPECT_EQ(master->call(modbus_read_input_registers, 204, 1, word.data()), -EMBXILADD);
  script(R"(run 0.4
            expect MOD.MOD1.EX_ERR_2 == 1
            expect MOD.MOD1.ERR_NUM_2 == 2
            expect MOD.PORT2_EXCP_ERR.B_NAME == 1
            expect MOD.PORT2_ERR_CODE.I_NAME == 2)");
  const float share = real("MOD.MOD1.ERR_PCT_2");
  EXPECT_GT(share, 0.0f);
  script(R"(include )" KEST_SOURCE_DIR R"(/tests/scenarios/include/reset.kest
            expect MOD.MOD1.EX_ERR_2 == 0
            expect MOD.MOD1.ERR_NUM_2 == 0)");
  EXPECT_EQ(real("MOD.MOD1.ERR_PCT_2"), share);
}

// Once a port becomes a command path, the coils wait a further 1.0 s: on the eighth pass of 160 ms after it did.
TEST_F(Plant, ModbusIsEnabledForCommandsOnTheEighthPassAfterAPortBecomesACommandPath) {
  commission();
  script(R"(set QT_COMM.C1 1
            set RMT_LOCAL.QT_MOD1_ENB 1
            run 1
            expect MOD_BW.DLY_ON.DELAY == 1
            set QT_COMM.C2 1
            until MOD_BW.NOT_USED.NOT == 0 2
            run 1.05
            expect MOD_BW.DLY_ON.DELAY == 1
            run 0.1
            expect MOD_BW.DLY_ON.DELAY == 0)");
}

// Ports 2 and 3 over Modbus/TCP each serve a connection of their own, each at its own address.
TEST_F(Plant, PortsTwoAndThreeServeAConnectionEach) {
  script(R"(set QT_COMM.C1 1
            set CNFG_COMMS.QT_USE_LINK2 1
            set CNFG_COMMS.QT_USE_LINK3 1
            run 4)");
  const Wire first = Wire::tcp(unit.controller.sockets.realPort(platform::SocketKind::Stream, 502));
  const Wire second = Wire::tcp(unit.controller.sockets.realPort(platform::SocketKind::Stream, 502));
  LibmodbusMaster port2 = LibmodbusMaster::tcp(unit.queue, first, 2);
  LibmodbusMaster port3 = LibmodbusMaster::tcp(unit.queue, second, 3);
  std::array<uint16_t, 1> word{};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(port2.call(modbus_read_input_registers, 0, 1, word.data()), 1);
    EXPECT_EQ(port3.call(modbus_read_input_registers, 0, 1, word.data()), 1);
    script("run 2");
  }
  script("expect MOD.MOD1.LNK_ERR_2 == 0\nexpect MOD.MOD1.LNK_ERR_3 == 0");
}

}  // namespace
}  // namespace kest
