// A whole controller in a plant: Modbus masters on its ports, and a load-control device for it to poll.
#pragma once

#include <memory>
#include <sstream>

#include "host/console/console.h"
#include "host/console/mistake.h"
#include "support/modbus_peers.h"
#include "support/turbine_model.h"
#include "support/unit.h"

namespace kest {

using namespace std::chrono_literals;
using support::LibmodbusMaster;
using support::Wire;

enum class Link { Rtu, Tcp };

// Registers are given by their numbers in docs/modbus.md, which count from 1.
class Plant : public testing::Test {
 protected:
  // The test begins as the start returns, so it has two seconds in which configuration settings are adopted. With
  // `turbine`, a turbine is wired to the board, and scripts reach it as "plant.*".
  explicit Plant(bool turbine = false)
      : turbine_(turbine ? std::make_unique<support::TurbineModel>(unit.queue, unit.controller.board) : nullptr) {
    EXPECT_TRUE(unit.controller.start());
  }

  // Console commands, a line each. Nobody polls and the device is dead while they let time pass.
  void script(const std::string& lines) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      try {
        console_.execute(line);
      } catch (const host::Mistake& mistake) {
        ADD_FAILURE() << line << ": " << mistake.what();
      }
    }
  }

  // Sets the unit up from a file in examples/, with whatever was set before. It ends tripped, and free of errors.
  void commission(const std::string& example = "mechanical_drive") {
    script("include " KEST_SOURCE_DIR "/examples/" + example + ".kest");
  }

  // An automatic start sequence for the example's unit, that holds at idle 1 for a minute. It is adopted at a restart.
  void automaticSequence() {
    script(R"(set CNFG_START.QT_IDLE_RATED_SEQ 0
              set CNFG_START.QT_AUTO_SEQ 1
              set CNFG_START.CONFIG_A.IN_25 3000
              set CNFG_START.CONFIG_A.IN_5 1
              set CNFG_START.CONFIG_A.IN_7 1)");
  }

  float real(const std::string& name) {
    answers_.str("");
    console_.execute("get " + name);
    return std::stof(answers_.str().substr(name.size() + std::size(" =")));
  }

  // Makes port 1 or port 2 a command path, and connects `master` to it.
  void connect(Link link) {
    script("set QT_COMM.C1 1");
    script(link == Link::Rtu ? R"(set QT_COMM.C2 1
                                  set QT_COMM.C3 2
                                  set CNFG_COMMS.QT_WRT_ENBL_1 1
                                  set RMT_LOCAL.QT_MOD1_ENB 1)"
                             : R"(set CNFG_COMMS.QT_USE_LINK2 1
                                  set CNFG_COMMS.QT_PORT2_WRT_ENBL 1
                                  set RMT_LOCAL.QT_MOD2_ENB 1)");
    script("run 4");
    if (link == Link::Rtu) {
      master.emplace(LibmodbusMaster::rtu(unit.queue, serialLine, 1));
    } else {
      socket_.emplace(Wire::tcp(unit.controller.sockets.realPort(platform::SocketKind::Stream, 502)));
      master.emplace(LibmodbusMaster::tcp(unit.queue, *socket_, 2));
    }
    poll(2s);
  }

  // Lets time pass until `time` on the unit's clock, if it has not passed already.
  void runTo(host::Time time) { unit.queue.runFor(std::max<host::Time>(time - unit.queue.now(), 0s)); }

  // A last request before a silence. The port counts it somewhere between its sending and its answer, and a terminal
  // may take a while of real time to hand the answer on, in which the clock runs: so a silence is measured from the
  // sending where nothing may have happened yet, and from the answer where something must have.
  struct LastRequest {
    host::Time sent, answered;
  };
  LastRequest lastRequest() {
    const host::Time sent = unit.queue.now();
    inputRegister(1);
    return {sent, unit.queue.now()};
  }

  // Lets time pass while the master keeps its link alive.
  void poll(host::Time duration) {
    for (const host::Time end = unit.queue.now() + duration; unit.queue.now() < end;) {
      inputRegister(1);
      unit.queue.runFor(std::clamp<host::Time>(end - unit.queue.now(), 0s, 2s));
    }
  }

  // Polls until a discrete input is set. False if it is still clear after `limit`.
  bool awaitDiscreteInput(int number, host::Time limit) {
    for (const host::Time end = unit.queue.now() + limit; unit.queue.now() < end; unit.queue.runFor(2s)) {
      if (discreteInput(number)) return true;
    }
    return false;
  }

  bool discreteInput(int number) { return readOne<uint8_t>(modbus_read_input_bits, number); }
  bool coil(int number) { return readOne<uint8_t>(modbus_read_bits, number); }
  uint16_t inputRegister(int number) { return readOne<uint16_t>(modbus_read_input_registers, number); }
  void setCoil(int number, bool on) { EXPECT_EQ(master->call(modbus_write_bit, number - 1, on), 1); }
  void setRegister(int number, uint16_t value) { EXPECT_EQ(master->call(modbus_write_register, number - 1, value), 1); }
  // Commands are levels. This one lasts long enough for the slowest rate group.
  void command(int number) {
    for (const bool on : {true, false}) {
      setCoil(number, on);
      poll(1s);
    }
  }

  Wire udp(uint16_t port) { return Wire::udp(unit.controller.sockets.realPort(platform::SocketKind::Datagram, port)); }

  // Where the device's register 1 lies.
  static constexpr int kDeviceMeasurements = 50000;
  static constexpr uint32_t kDeviceIp = 0xC0A80103;

  support::LibmodbusSlave device;
  const Wire serialLine = Wire::terminal();
  support::Unit unit{{.network = {.enabled = true, .peers = {{kDeviceIp, device.address()}}},
                      .serialDevice = serialLine.terminalPath()}};
  std::optional<LibmodbusMaster> master;

 private:
  template <class T, class Read>
  T readOne(Read read, int number) {
    T value = 0;
    EXPECT_EQ(master->call(read, number - 1, 1, &value), 1) << "number " << number;
    return value;
  }

  std::optional<Wire> socket_;
  std::ostringstream answers_;
  std::unique_ptr<support::TurbineModel> turbine_;
  host::Console console_{unit.controller, answers_, [] { return false; },
                         turbine_ ? turbine_->signals() : std::vector<host::BoardSignal>{}};
};

}  // namespace kest
