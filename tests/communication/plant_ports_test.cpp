/*
 * A whole controller is driven through its ports here, from reading single registers to running a
 * turbine from reset to trip. A test usually prepares the unit with console scripts, connects a
 * master, and then checks what the master reads against what the console sees inside. Order
 * matters: settings go in before the connection, which lets time pass for them to be adopted.
 * After it, long waits must be polls, because written values are dropped once the link has been
 * silent for about ten seconds; the scripts that run time after a write are kept short, or test
 * that very silence.
 */
#include <gmock/gmock.h>

#include "application/communication/input_register_map.h"
#include "plant.h"

namespace kest {
namespace {

// Tests of this fixture pass GetParam() to connect(), so each runs once over the serial line and
// once over TCP.
class OverEachLink : public Plant, public testing::WithParamInterface<Link> {};

// The lambda gives the test names a readable ending; GoogleTest accepts only letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Plant, OverEachLink, testing::Values(Link::Rtu, Link::Tcp),
                         [](const auto& link) { return link.param == Link::Rtu ? "Rtu" : "Tcp"; });

TEST_P(OverEachLink, AMasterReadsTheImagesToTheirEnds) {
  // The first setting shows as discrete input 229; contact 20 shows as 331, the last of the four
  // inputs that serve contacts 17 to 20.
  script(R"(set MOD.MOD1.BR_V_229 1
            set board.contact.20 1)");
  connect(GetParam());

  EXPECT_TRUE(discreteInput(229));
  EXPECT_FALSE(discreteInput(230));
  EXPECT_TRUE(discreteInput(331));

  std::array<uint8_t, 2> bits{};
  std::array<uint16_t, 2> words{};
  // Addresses on the wire count from 0, so address 363 is discrete input 364, the last one. One
  // further must be refused with an illegal data address, which the call returns negated. The
  // other images end at coil 96, input register 204 and holding register 6.
  for (const int beyond : {0, 1}) {
    const int result = beyond ? -EMBXILADD : 1;
    EXPECT_EQ(master->call(modbus_read_input_bits, 363 + beyond, 1, bits.data()), result);
    EXPECT_EQ(master->call(modbus_read_bits, 95 + beyond, 1, bits.data()), result);
    EXPECT_EQ(master->call(modbus_read_input_registers, 203 + beyond, 1, words.data()), result);
    EXPECT_EQ(master->call(modbus_read_registers, 5 + beyond, 1, words.data()), result);
  }
}

TEST_F(Plant, EachInputRegisterIsItsValueTimesItsMultiplier) {
  // Neighbouring registers get different multipliers, 2 for register 4, 3 for 5 and 1 for 6, so
  // that a multiplier applied to the wrong row shows up.
  const auto multiplier = [](int number) { return 1 + number % 3; };
  for (const auto& row : application::kInputRegisterMap) {
    script("set MOD.AR_MULTIPIERS.IN_" + std::to_string(row.number) + " " + std::to_string(multiplier(row.number)));
  }
  connect(Link::Tcp);
  for (const auto& row : application::kInputRegisterMap) {
    // The value goes through the same rounding and wrapping as the served register. Both sides are
    // compared as signed, since -1 would otherwise meet 65535.
    const int16_t expected = field::toRegister(real(row.source) * static_cast<float>(multiplier(row.number)));
    EXPECT_EQ(static_cast<int16_t>(inputRegister(row.number)), expected) << row.source;
  }
}

TEST_P(OverEachLink, WritesHoldUntilTheLinkFallsSilent) {
  commission();
  script("set MOD.MOD1.AW_M_4 0.5");
  connect(GetParam());
  command(5);  // resets the alarm of a port that was silent when it came into use
  setCoil(60, true);
  // Sent as 65436, the two's complement of -100. With the multiplier of 0.5 set above it must
  // arrive as -50, which shows that written registers are signed.
  setRegister(4, static_cast<uint16_t>(-100));
  // The silence runs to 9.5 s with the writes still in force and to 10.7 s with them gone, which
  // puts the time-out between the two. Coil 60 reaches the port's image but not the commands.
  script(R"(run 0.5
            expect MOD.MOD1.AW_V_4 == -50
            expect MOD.MOD1.BW_V_60 == 1
            expect MOD_BW.BW_CMD.SEL_60 == 0
            expect ALARMS.ANY_MOD1_ALM.AND == 0

            run 9
            expect MOD.MOD1.BW_V_60 == 1
            run 1.2
            expect MOD.MOD1.BW_V_60 == 0
            expect MOD.MOD1.AW_V_4 == 0
            expect ALARMS.ANY_MOD1_ALM.AND == 1)");
  script(GetParam() == Link::Rtu ? "expect MOD_LNK_STAT.SIO_LNK1_ALM.B_NAME == 1"
                                 : "expect MOD_LNK_STAT.LNK2_ALM.B_NAME == 1");
  // The third port is not in use, so its silence is no alarm.
  script("expect MOD_LNK_STAT.LNK3_ALM.B_NAME == 0");
}

TEST_F(Plant, WritesNeedThePortsEnableAndNoInhibit) {
  commission();
  connect(Link::Tcp);
  script("set CNFG_COMMS.QT_PORT2_WRT_ENBL 0\nrun 0.4");
  // The write is still answered normally, as setCoil() expects; only reading the coil back shows
  // that it was not taken.
  setCoil(18, true);
  EXPECT_FALSE(coil(18));

  script("set CNFG_COMMS.QT_PORT2_WRT_ENBL 1\nrun 0.4");
  setCoil(18, true);
  script("run 0.4");
  EXPECT_TRUE(coil(18));

  // The inhibit does more than refuse new writes: it clears the coil that was already set.
  script("set MOD.OR_INI.IN_1 1\nrun 0.4");
  EXPECT_FALSE(coil(18));
}

TEST_F(Plant, AConfigurationErrorUndoesEveryWrite) {
  // There is no commission() first, so the unit still has its configuration errors. The script
  // shows that the port's write enable is on, which leaves the errors as the reason why the coil
  // stays clear.
  connect(Link::Tcp);
  setCoil(18, true);
  script("run 0.4\nexpect MOD.PORT2_ENBL_WRT.AND == 1");
  EXPECT_FALSE(coil(18));
}

TEST_P(OverEachLink, AMasterRunsTheTurbineFromResetToTrip) {
  enum Coil { kTrip = 1, kReset = 5, kStart = 6, kGoToRated = 11, kGoToSetpoint = 17 };
  enum Discrete { kModbusTrip = 50, kPowerUpTrip = 55, kAnyTrip = 64, kAtIdle = 68, kStartComplete = 75 };
  enum Input { kSpeed = 4, kSetpointPercent = 6, kSetpoint = 7, kValve = 49, kEnteredSetpoint = 60, kLastTrip = 86 };
  constexpr int kSetpointRegister = 1;

  commission();
  script("set SPEED_SIM.INTERNAL_SIM.IN_1 1");
  connect(GetParam());
  EXPECT_TRUE(discreteInput(kPowerUpTrip));
  EXPECT_EQ(inputRegister(kLastTrip), 15);  // the power-up trip, in the masters' own code
  command(kReset);
  // Gives the reset time to clear the trips before a start is asked for.
  poll(4s);
  ASSERT_FALSE(discreteInput(kAnyTrip));

  command(kStart);
  ASSERT_TRUE(awaitDiscreteInput(kAtIdle, 200s));
  EXPECT_EQ(inputRegister(kSetpoint), 1000);
  command(kGoToRated);
  ASSERT_TRUE(awaitDiscreteInput(kStartComplete, 200s));
  EXPECT_EQ(inputRegister(kSetpoint), 3000);

  // A written setpoint waits for the go-to command, or for the write delay of 2 s. Off line it may lie below the
  // minimum load.
  setRegister(kSetpointRegister, 3087);
  // One second is less than the write delay, so the setpoint must not have moved yet.
  poll(1s);
  EXPECT_EQ(inputRegister(kSetpoint), 3000);
  command(kGoToSetpoint);
  // The ramp takes longer than the link's time-out, so the time is passed by polling; a silent run
  // would drop the written setpoint.
  poll(90s);
  EXPECT_EQ(inputRegister(kEnteredSetpoint), 3087);
  EXPECT_EQ(inputRegister(kSetpoint), 3087);
  setRegister(kSetpointRegister, 2950);
  poll(1s);
  EXPECT_EQ(inputRegister(kSetpoint), 3087);
  // No go-to command this time: the delay alone lets the written value through.
  poll(60s);
  EXPECT_EQ(inputRegister(kSetpoint), 2950);
  setRegister(kSetpointRegister, 3087);
  poll(90s);
  // 3087 / 3150 is 98 %, served in hundredths of a per cent.
  EXPECT_EQ(inputRegister(kSetpointPercent), 9800);  // of 3150 rpm
  EXPECT_NEAR(inputRegister(kSpeed), 3087, 2);
  EXPECT_GT(inputRegister(kValve), 0);
  // Relay 1 is energized while the turbine runs and drops out on a trip, as the last check shows.
  script("expect board.relay.1 == 1");

  command(kTrip);
  EXPECT_TRUE(discreteInput(kModbusTrip));
  EXPECT_TRUE(discreteInput(kAnyTrip));
  EXPECT_EQ(inputRegister(kLastTrip), 10);
  EXPECT_EQ(inputRegister(kValve), 0);
  script(R"(expect SHUTDOWNS.ANY.FIRST_ALM == 10
            expect board.relay.1 == 0)");
}

// The automatic sequence of the example's unit holds at idle for a minute before it goes on to rated speed.
TEST_F(Plant, AMasterHaltsAndContinuesTheStartAndStopsTheTurbine) {
  enum Coil { kControlledStop = 3, kReset = 5, kStart = 6, kHalt = 13, kContinue = 14 };
  enum Discrete { kAtIdle = 68, kRampingToRated = 69, kStopping = 233 };
  enum Input { kControlCode = 1, kSetpoint = 7 };

  commission();
  automaticSequence();
  // The restart has to come before the connection and the reset, since the sequence is only
  // adopted by it. The internal simulation then stands in for the speed probes.
  script("include " KEST_SOURCE_DIR "/tests/scenarios/include/restart.kest\nset SPEED_SIM.INTERNAL_SIM.IN_1 1");
  connect(Link::Tcp);
  command(kReset);
  poll(4s);
  command(kStart);
  ASSERT_TRUE(awaitDiscreteInput(kAtIdle, 60s));

  // Halted at idle, it stays there past the end of the hold.
  command(kHalt);
  // The halt leaves the idle step at once, so this input clears although the speed setpoint stays
  // at idle.
  EXPECT_FALSE(discreteInput(kAtIdle));
  // Longer than the hold of one minute, so a sequence that had not been halted would be ramping by
  // now.
  poll(90s);
  EXPECT_EQ(inputRegister(kSetpoint), 1000);
  EXPECT_FALSE(discreteInput(kRampingToRated));

  command(kContinue);
  EXPECT_TRUE(awaitDiscreteInput(kRampingToRated, 90s));
  poll(10s);
  EXPECT_GT(inputRegister(kSetpoint), 1000);

  command(kControlledStop);
  EXPECT_TRUE(discreteInput(kStopping));
  EXPECT_EQ(inputRegister(kControlCode), 22);
}

class GeneratorOnGrid : public Plant {
 protected:
  // Wires a turbine to the board, which the included script and the check of plant.power rely on.
  GeneratorOnGrid() : Plant(true) {}
};

// The grid holds 3000 rpm, and the droop lowers the setpoint by its per cent of the rated speed for each per cent of
// the measured load, so the load settles where the setpoint less the droop is the grid's speed. 2000 kW of 5000 on 5 %
// of droop took a setpoint of 3060 rpm; on 7 % those 60 rpm are 60 / 2.1 = 28.6 % of load.
TEST_F(GeneratorOnGrid, ADroopSettingWrittenOverModbusLowersTheLoadOnItsCommand) {
  enum { kReset = 5, kGoToDroop = 70, kDroopRegister = 5 };
  enum Input { kSetpoint = 7, kDroopedSetpoint = 8, kLoadPercent = 9, kDroop = 136 };
  script("include " KEST_SOURCE_DIR "/tests/scenarios/include/generator_on_grid.kest");
  connect(Link::Tcp);
  command(kReset);
  EXPECT_EQ(inputRegister(kSetpoint), 3060);
  // Droop and load are served in hundredths of a per cent: 500 is 5 %, and 4000 is the 40 % that
  // 2000 kW of 5000 make.
  EXPECT_EQ(inputRegister(kDroop), 500);
  EXPECT_NEAR(inputRegister(kLoadPercent), 4000, 20);
  EXPECT_NEAR(inputRegister(kDroopedSetpoint), 3000, 1);

  setRegister(kDroopRegister, 700);
  poll(3s);
  // Unlike a speed setpoint, a written droop does not take effect after a delay; it waits for its
  // command.
  EXPECT_EQ(inputRegister(kDroop), 500);
  command(kGoToDroop);
  // Sampled while the droop is already moving, since the command itself takes two seconds. The two
  // seconds that follow add 2 * 0.2 % = 0.4 %, or 40.
  const int moving = inputRegister(kDroop);
  poll(2s);
  EXPECT_NEAR(inputRegister(kDroop) - moving, 40, 6);  // 0.2 % a second
  poll(10s);
  EXPECT_EQ(inputRegister(kDroop), 700);
  poll(60s);
  EXPECT_EQ(inputRegister(kSetpoint), 3060);
  EXPECT_NEAR(inputRegister(kDroopedSetpoint), 3000, 1);
  EXPECT_NEAR(inputRegister(kLoadPercent), 2857, 20);
  script("expect plant.power == 14.29 0.2");

  // Above the highest droop, 12 %.
  setRegister(kDroopRegister, 1600);
  command(kGoToDroop);
  // From 7 % to 12 % at 0.2 % a second takes 25 s, so the ramp has ended and only the limit can
  // hold it at 1200.
  poll(30s);
  EXPECT_EQ(inputRegister(kDroop), 1200);
}

// The second auxiliary loop has commands of its own, 50 above those of the first: 84 raises its setpoint at 5 a second,
// 83 lowers it.
TEST_F(Plant, TheSecondAuxiliaryLoopsSetpointMovesOnItsOwnCommands) {
  enum { kLowerFirst = 33, kRaiseFirst, kLowerSecond = 83, kRaiseSecond };
  commission();
  // The loop's settings are saved and the unit restarted so that the initial setpoint of 50 is in
  // place before a master connects.
  script(R"(set CNFG_AI.AI_03.QT_AI_FUNCT 10
            set board.analog_in.3 12
            set CNFG_AUX2.QT_USE_AUX 1
            set CNFG_AUX2.QT_SP_INI 50
            save
            stop
            start
            run 21
            expect AUX2_SETPT.SETPT.RAMP == 50)");
  connect(Link::Tcp);
  // Both commands of the first loop are given to show that neither moves the second.
  command(kRaiseFirst);
  command(kLowerFirst);
  EXPECT_EQ(real("AUX2_SETPT.SETPT.RAMP"), 50);
  // The coil is held for two seconds at 5 a second, which takes 50 to 60; one second of lowering
  // then takes it to 55.
  setCoil(kRaiseSecond, true);
  poll(2s);
  setCoil(kRaiseSecond, false);
  poll(1s);
  EXPECT_NEAR(real("AUX2_SETPT.SETPT.RAMP"), 60, 1);
  setCoil(kLowerSecond, true);
  poll(1s);
  setCoil(kLowerSecond, false);
  poll(1s);
  EXPECT_NEAR(real("AUX2_SETPT.SETPT.RAMP"), 55, 1);
}

TEST_F(Plant, ATripInTwoStepsMustBeConfirmedWithinFiveSeconds) {
  commission();
  script("set S_PORT_1.S5.IN 1");
  connect(Link::Tcp);
  command(1);
  // With the two seconds of the command itself, the confirmation comes about six seconds after the
  // first step, too late to trip.
  poll(4s);
  command(2);
  EXPECT_FALSE(discreteInput(50));

  command(1);
  command(2);
  EXPECT_TRUE(discreteInput(50));
}

TEST_F(Plant, CoilsBecomeCommandsOnlyASecondAfterAPortIsACommandPath) {
  commission();
  // With the trip allowed in local mode, a port that is not used can still write.
  script("set QT_PORT_1.S7 1");
  connect(Link::Rtu);
  script("set QT_COMM.C2 0\nrun 0.5");
  // Written while the port is not a command path. The coils are kept, and become commands later
  // without being written again.
  setCoil(74, true);
  setCoil(18, true);
  // Coil 18 is no command 0.9 s after the path opens, is one at 1.7 s, and is dropped within 0.6 s
  // of its closing. The whole script takes 3.3 s, so the link's time-out plays no part.
  script(R"(run 1
            expect MOD_BW.OR_ENABLE.OR == 0
            set QT_COMM.C2 1
            run 0.9
            expect MOD_BW.BW_CMD.LOGICAL_OR == 1
            expect MOD_BW.BW_CMD.SEL_18 == 0
            run 0.8
            expect MOD_BW.BW_CMD.SEL_18 == 1
            expect MOD_BW.BW_CMD.FIRST_ALM == 18
            expect MOD_BW.BW_CMD.ALM_NO_74 == 2
            set QT_COMM.C2 0
            run 0.6
            expect MOD_BW.BW_CMD.SEL_18 == 0
            expect MOD_BW.OR_ENABLE.OR == 0)");
}

TEST_F(Plant, ServesAsciiAndUdp) {
  script(R"(set QT_COMM.C1 1
            set CNFG_COMMS.QT_USE_LINK3 1
            set CNFG_COMMS.QT_PORT3 3
            set MOD.MOD1.BR_V_29 1
            run 4)");
  // Asks unit 1 for four discrete inputs from address 0x1B, numbers 28 to 31. Only 29 is set, the
  // second of them, so the data byte is 02. DE and FA are the checksums: the sum of the request's
  // bytes is 22, and 22 + DE is 100 in hexadecimal.
  serialLine.send(platform::bytesOf(":0102001B0004DE\r\n"));
  EXPECT_EQ(serialLine.receiveLine(unit.queue), ":01020102FA\r\n");
  // The same request in binary framing to unit 3, with a CRC in the last two bytes.
  EXPECT_EQ(udp(5002).exchange(unit.queue, "03 02 00 1B 00 04 08 2C"), "03 02 01 02 21 F1");
}

TEST_F(Plant, AnExternalSimulatorHasImagesOfItsOwn) {
  script("run 3");
  const Wire wire = udp(5005);
  // RTU framing carried in UDP datagrams, not over a serial line.
  LibmodbusMaster simulator = LibmodbusMaster::rtu(unit.queue, wire, 1);
  std::array<uint16_t, 35> registers{};
  EXPECT_EQ(simulator.call(modbus_read_input_registers, 0, 35, registers.data()), 35);
  EXPECT_EQ(simulator.call(modbus_write_register, 0, 1234), 1);
  EXPECT_EQ(simulator.call(modbus_write_bit, 1, 1), 1);
  // Address 2 would be a third coil, and the simulator has two. The refusal is the error 2 that
  // the script expects; one error beside four requests, 1 in 5, matches its 20 %.
  EXPECT_EQ(simulator.call(modbus_write_bit, 2, 1), -EMBXILADD);
  // The writes last 0.9 s but not 1.1 s, a much shorter silence than the plant's ports allow.
  script(R"(run 0.9
            expect SIM.XFER_TO_SIM.AW_V_1 == 1234
            expect SIM.XFER_TO_SIM.BW_V_2 == 1
            expect SIM.XFER_TO_SIM.ERR_NUM_1 == 2
            expect SIM.XFER_TO_SIM.ERR_PCT_1 == 20 0.001
            expect MOD.MOD1.AW_V_1 == 0
            run 0.2
            expect SIM.XFER_TO_SIM.LNK_ERR_1 == 1
            expect SIM.XFER_TO_SIM.AW_V_1 == 0)");
}

}  // namespace
}  // namespace kest
