// Two CPUs, from their start to the loss of one.
#include <gmock/gmock.h>

#include "pair/two_cpus.h"

namespace kest {
namespace {

using namespace std::chrono_literals;
using module::Result;
using testing::HasSubstr;

constexpr char kOtherDate[] = "Sun Dec 27 09:00:00 2026";

std::vector<uint8_t> bytesOf(ValueMemory& values) {
  std::vector<uint8_t> bytes;
  const auto append = [&](auto slots) {
    for (const std::byte byte : std::as_bytes(slots)) bytes.push_back(static_cast<uint8_t>(byte));
  };
  append(values.mr_b()), append(values.mr_r()), append(values.mr_i()), append(values.mr_t()), append(values.mr_c());
  return bytes;
}

// The tag of a packet of the primary's memory image; 0 for any other frame.
uint32_t imageTag(redundancy::Bytes frame) {
  return loadBig<uint32_t>(frame.subspan(22)) == 171 ? loadBig<uint32_t>(frame.subspan(46)) : 0;
}

struct TwoCpus : Chassis {
  void run(host::Time duration) { queue.runFor(duration); }
  void beginStart() {
    primary->beginStart();
    secondary->beginStart();
  }
  void awaitStart() {
    ASSERT_TRUE(
        queue.runUntil([&] { return (!primary || primary->result) && (!secondary || secondary->result); }, 90s));
  }
  void startInStep() {
    beginStart();
    awaitStart();
    run(1s);
    ASSERT_TRUE(primary->leads() && primary->backupInStep()) << primary->reports();
    ASSERT_TRUE(secondary->follows() && secondary->backupInStep()) << secondary->reports();
  }

  std::unique_ptr<Cpu> primary = std::make_unique<Cpu>(*this, Cpu::Place::Primary);
  std::unique_ptr<Cpu> secondary = std::make_unique<Cpu>(*this, Cpu::Place::Secondary);
};

struct PairTest : testing::Test, TwoCpus {};

TEST_F(PairTest, DecideTheirRolesAndRunWithoutAFault) {
  ASSERT_NO_FATAL_FAILURE(startInStep());
  EXPECT_THAT(primary->rig.console, HasSubstr("Kest running redundant, I am Primary\n"));
  EXPECT_THAT(primary->reports(), HasSubstr("CPU: SysCon  -  Status: OK\nCPU: SysCon  -  Status: ** Backup Ready **!"));
  EXPECT_THAT(secondary->reports(),
              HasSubstr("CPU: Backup  -  Status: OK\nCPU: Backup  -  Status: ** Backup Ready **!"));

  for (Cpu* cpu : {primary.get(), secondary.get()}) cpu->pair.context.debug.HVDB_Clear();
  secondary->pair.backupIo.loadBackupDataToBuf(279, 2.5f);
  run(3s);
  for (Cpu* cpu : {primary.get(), secondary.get()}) {
    const redundancy::DebugCounters& debug = cpu->pair.context.debug;
    EXPECT_EQ(debug.clock.HVDB_BackupSyncMissed + debug.clock.HVDB_SysconSyncMissed, 0u);
    EXPECT_EQ(debug.supervision.HVDB_CommMisses1 + debug.heartbeat.HVDB_ExpectSyncError, 0u);
    EXPECT_TRUE(cpu->runs() && cpu->backupInStep());
  }
  EXPECT_EQ(primary->pair.backupIo.GetBackupDataFromBufInt(0), 0x55551044);
  EXPECT_EQ(primary->pair.backupIo.GetBackupDataFromBuf(279), 2.5f);
}

TEST_F(PairTest, TheBackupEndsItsResynchronisationWithTheSysconsValues) {
  std::vector<uint8_t> sent;
  cable.filter = [&](std::vector<uint8_t>& frame) {
    if (imageTag(frame) == 0x11114377) sent = bytesOf(primary->module.values());
    return true;
  };
  beginStart();
  run(2s);
  ValueMemory& values = secondary->module.values();
  std::ranges::fill(values.mr_b(), true);
  std::ranges::fill(values.mr_r(), -7.0f);
  std::ranges::fill(values.mr_i(), -7);
  std::ranges::fill(values.mr_t(), HVTime{7, 7});
  std::ranges::fill(values.mr_c(), "stale");

  ASSERT_TRUE(queue.runUntil([&] { return secondary->pair.context.debug.resync.complete(); }, 20s));
  EXPECT_TRUE(bytesOf(values) == sent);
}

TEST_F(PairTest, ABackupThatMissesAPacketOfTheImageDoesNotJoin) {
  cable.filter = [dropped = false](std::vector<uint8_t>& frame) mutable {
    return imageTag(frame) != 0x11114322 || std::exchange(dropped, true);
  };
  beginStart();
  awaitStart();
  EXPECT_EQ(secondary->result, Result::Failed);
  EXPECT_THAT(secondary->reports(), HasSubstr("** Backup Failed to resync, see log.txt"));
  EXPECT_THAT(secondary->rig.console,
              HasSubstr("IncorrectResyncPacketCounter=1,ResyncStartPacketRecieved=1,ResyncEndPacketRecieved=1"));
  EXPECT_TRUE(primary->leads() && !primary->backupInStep());
}

// The same application on a common baseline, with three online changes on the primary and five on the secondary.
void changeOnline(TwoCpus& cpus) {
  for (Cpu* cpu : {cpus.primary.get(), cpus.secondary.get()}) {
    cpu->data._SYS_INFO_HVC_OL_EN = true;
    cpu->data._SysBaselineVal = 100;
    cpu->data._SysCurRevisionVal[3] = {103, 0xC3};
  }
  cpus.primary->data._OnLineRevisionCount = 3;
  cpus.secondary->data._OnLineRevisionCount = 5;
  cpus.secondary->tables.identity._uvGENDATE = kOtherDate;
}

TEST_F(PairTest, ApplicationsMayDifferByOnlineChanges) {
  changeOnline(*this);
  ASSERT_NO_FATAL_FAILURE(startInStep());
  EXPECT_EQ(std::pair(primary->pair.records.LeftCpuRevision, primary->pair.records.RightCpuRevision), std::pair(3, 5));
  EXPECT_FALSE(secondary->pair.context.CurrentAppsMatch);
  EXPECT_FALSE(secondary->pair.records.IsBlockTouchable(103));
  EXPECT_TRUE(secondary->pair.records.IsBlockTouchable(104));
}

TEST(PairHandshake, RefusesAMismatchedPartnerWithTheReason) {
  const struct {
    void (*differ)(TwoCpus&);
    const char* onSyscon;
    const char* onBackup;
    uint32_t alarm;
  } cases[] = {
      {[](TwoCpus& c) { c.secondary->rig.library.options.footprintVersion = "2.0"; }, "footprint mismatch1",
       "Footprint Mismatch1", 0x01},
      {[](TwoCpus& c) { c.secondary->rig.library.options.footprintPartNumber += "B"; }, "footprint mismatch2",
       "Footprint Mismatch2", 0x01},
      {[](TwoCpus& c) { c.secondary->tables.identity.OSVersionNumber = "9"; }, "OSVersion mismatch",
       "OSVersion Mismatch", 0x02},
      {[](TwoCpus& c) { c.secondary->tables.identity.OSReleaseDate = "9"; }, "OSReleaseDate mismatch",
       "OSReleaseDate Mismatch", 0x02},
      {[](TwoCpus& c) { c.secondary->tables.identity._uvGENDATE = kOtherDate; }, "BDX permissive not set",
       "BDX permissive not set", 0x08},
      {[](TwoCpus& c) { changeOnline(c), c.secondary->data._SysBaselineVal = 99; }, "Baselines do not match",
       "Baseline do not match", 0x10},
      {[](TwoCpus& c) { changeOnline(c), c.secondary->data._SysCurRevisionVal[3].crc = 0; }, "REVISION blocks",
       "REVISION blocks", 0x40},
  };
  for (const auto& c : cases) {
    TwoCpus cpus;
    c.differ(cpus);
    cpus.beginStart();
    cpus.awaitStart();
    EXPECT_THAT(cpus.primary->reports(), testing::AllOf(HasSubstr(c.onSyscon), HasSubstr("Backup not running")));
    EXPECT_THAT(cpus.secondary->reports(), HasSubstr(c.onBackup));
    EXPECT_EQ(cpus.primary->pair.context.OLC_SyncAlarm, c.alarm);
    EXPECT_TRUE(cpus.primary->leads() && !cpus.primary->backupInStep());
    EXPECT_FALSE(cpus.secondary->runs() || cpus.secondary->outputsEnabled());
  }
}

TEST_F(PairTest, ATunableWriteReachesThePartnerAndItsLog) {
  ASSERT_NO_FATAL_FAILURE(startInStep());
  const Handle<bool> command{Directory(primary->tables).resolve("MASTER.QT_COMMANDS_IN_1")->slot.index};
  const auto [setting, minimum, maximum] = primary->tables._an_tune.front();
  const float changed = primary->module.values()[setting] == maximum ? minimum : maximum;
  primary->rig.run([&] { primary->module.tune(command, true), primary->module.tune(setting, changed); });
  run(500ms);
  EXPECT_EQ(secondary->module.values()[setting], changed);
  EXPECT_THAT(secondary->rig.tuneLog, testing::Contains(HasSubstr("<system>")));
  // Without its tuning hook a momentary command would be over in the next frame.
  EXPECT_TRUE(secondary->module.values()[command]);
}

TEST(PairClock, TheBackupPullsItsFramesOntoTheSyscons) {
  for (const host::Time offset : {1800us, 3100us}) {
    TwoCpus cpus;
    cpus.secondary->rig.kernel.delayNextTick(offset);
    ASSERT_NO_FATAL_FAILURE(cpus.startInStep());
    cpus.run(2s + 2500us);
    const host::Time apart = cpus.primary->rig.kernel.sinceTick() - cpus.secondary->rig.kernel.sinceTick();
    EXPECT_LE(std::chrono::abs(apart), 11us);
    EXPECT_GT(cpus.secondary->pair.clock.DRSystemMftInSync, 100);
  }
}

TEST_F(PairTest, TheBackupTakesOverFromADeadLeaderAndPicksItUpAgain) {
  ASSERT_NO_FATAL_FAILURE(startInStep());
  primary.reset();
  run(1ms);
  EXPECT_TRUE(secondary->leads() && secondary->outputsEnabled());
  run(1s);
  EXPECT_TRUE(secondary->leads() && !secondary->backupInStep());
  EXPECT_THAT(secondary->reports(), HasSubstr("CPU: SysCon -  Status: HW failover Req\n ** DR units are not comm"));

  primary = std::make_unique<Cpu>(*this, Cpu::Place::Primary);
  primary->beginStart();
  awaitStart();
  run(3s);
  EXPECT_TRUE(secondary->leads() && secondary->backupInStep()) << secondary->reports();
  EXPECT_TRUE(primary->follows() && primary->backupInStep()) << primary->reports();
  EXPECT_TRUE(primary->pair.handshake.IAmAPickupCPU);
}

TEST_F(PairTest, ARequestedFailoverSwapsTheRoles) {
  ASSERT_NO_FATAL_FAILURE(startInStep());
  primary->rig.run([&] { EXPECT_TRUE(primary->pair.roles.RequestFailover()); });
  run(2s);
  EXPECT_TRUE(secondary->leads() && primary->follows() && secondary->backupInStep());
  EXPECT_THAT(primary->reports(), HasSubstr("CPU: Backup -  Status: HW failover Req -Reason=0x0001"));
}

TEST_F(PairTest, StoppingTheLeaderHandsOverAndEndsItsTasks) {
  ASSERT_NO_FATAL_FAILURE(startInStep());
  primary->rig.run([&] {
    primary->state._SYS_INFO_STOP_PER = true;
    EXPECT_EQ(primary->module.tRGEnd(), Result::Done);
  });
  EXPECT_TRUE(secondary->leads());
  for (const char* task : {"KestRedResync", "KestNWProducer2_SyncStatus", "KestNWMasterConsumer0"}) {
    EXPECT_EQ(primary->rig.kernel.taskNameToId(task), platform::TaskId::None);
  }
  EXPECT_NE(secondary->rig.kernel.taskNameToId("KestNWProducer1_SyncStatus"), platform::TaskId::None);
}

TEST_F(PairTest, ACutLinkShutsTheBackupDownForGood) {
  ASSERT_NO_FATAL_FAILURE(startInStep());
  const uint32_t timeouts = primary->module.executive().HVDB_tNet0TimeoutError;
  cable.cut = true;
  run(140ms);
  EXPECT_TRUE(secondary->runs() && primary->backupInStep());
  EXPECT_GT(primary->module.executive().HVDB_tNet0TimeoutError, timeouts);
  run(40ms);
  cable.cut = false;
  run(1s);
  EXPECT_TRUE(primary->leads() && !primary->backupInStep());
  EXPECT_FALSE(secondary->runs() || secondary->outputsEnabled());
  EXPECT_THAT(primary->reports(), HasSubstr(" ** DR units are not communicating! **"));
  EXPECT_THAT(secondary->reports(), HasSubstr("Shutting down Backup CPU, check DR port 4 comms cable!"));
  EXPECT_THAT(secondary->rig.console, HasSubstr("ShutdownBackupCPU() called #3\n"));
  EXPECT_THAT(primary->pair.context.flags.GetDiagnosticStatus(), testing::ElementsAre(0, 0, 1, 0, 0, 0, 0));
  EXPECT_THAT(secondary->call("HVDB_ShowDiag"), HasSubstr("HVDB_RedundantFlt3          = 1, 0, 16, 0, 0, 0\n"));
}

TEST(PairSupervision, AWiringFaultCostsTheCpuThatDidNotLead) {
  const std::pair<void (*)(Cpu&), const char*> cases[] = {
      {[](Cpu& cpu) { cpu.board.stuckRole = true; }, "called #7"},
      {[](Cpu& cpu) { cpu.board.stuckRole = true, cpu.board.raise(drivers::Cause::Failover); }, "called #1"},
      {[](Cpu& cpu) { cpu.board.lostHealthBits = 1; }, "called #2"},
  };
  for (const auto& [fault, line] : cases) {
    TwoCpus cpus;
    ASSERT_NO_FATAL_FAILURE(cpus.startInStep());
    fault(*cpus.secondary);
    cpus.run(1s);
    EXPECT_THAT(cpus.secondary->rig.console, HasSubstr(line));
    EXPECT_TRUE(cpus.primary->leads()) << line;
  }
}

// The rows of the start-up's role decision that end with this CPU alone: a partner whose health bit is missing, or a
// role that the hardware does not give or does not take away. Each CPU may run alone by its permissive.
TEST(PairRoles, ACpuThatCannotTrustItsPartnerGoesOnAlone) {
  namespace reg = platform::pair_register;
  using enum Cpu::Place;
  const struct {
    Cpu::Place place;
    std::optional<bool> stuckRole;  // the role this board shows, whoever has it
    uint16_t lostHealthBits;        // the partner's, as this CPU sees them
    const char* text;
    bool wiringFault, outOfService;
  } cases[] = {
      {Primary, {}, reg::kSecondaryHealthy, "CPU: Primary  -  Status: Health Fault", false, false},
      {Primary, false, reg::kSecondaryHealthy, "CPU: Primary  -  Status: Health Fault", false, true},
      {Primary, false, 0, "Can't be Syscon, check DR crisscross connections!", true, true},
      {Secondary, {}, reg::kPrimaryHealthy, "CPU: Secondary  -  Status: Health Fault", false, true},
      {Secondary, true, reg::kPrimaryHealthy, "CPU: Secondary  -  Status: Health Fault", false, false},
      {Secondary, true, 0, "Always Syscon, Primary health is bad, check DR crisscross connections!", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.stuckRole.has_value());
    TwoCpus cpus;
    Cpu& cpu = c.place == Primary ? *cpus.primary : *cpus.secondary;
    cpu.board.stuckRole = c.stuckRole;
    cpu.board.lostHealthBits = c.lostHealthBits;
    cpu.data._SYS_INFO_KEST_RUN_ALONE_P = cpu.data._SYS_INFO_KEST_RUN_ALONE_S = true;
    cpus.beginStart();
    cpus.awaitStart();
    const redundancy::DiagnosticFlags& flags = cpu.pair.context.flags;
    EXPECT_THAT(cpu.reports(), HasSubstr(c.text));
    EXPECT_TRUE(flags.DR_DiagnosticFault);
    EXPECT_EQ(flags.CCFault, c.wiringFault);
    // Alone but not SysCon: out of service, with the first such occurrence recorded.
    EXPECT_EQ(cpu.pair.roles.outOfService(), c.outOfService);
    EXPECT_EQ(cpu.pair.context.debug.heartbeat.HVDB_RedundantFlt6.words[0], c.outOfService ? 1 : 0);
    EXPECT_EQ(cpu.leads(), !c.outOfService);
    EXPECT_EQ(cpu.state.BackupCpuStatus, -1);
  }
}

TEST_F(PairTest, WrongSwitchesAreReportedUntilTheyAreRight) {
  ASSERT_NO_FATAL_FAILURE(startInStep());
  for (const uint32_t switches : {1, 10, 3, 2}) {
    secondary->rig.library.options.dipSwitches = switches;
    run(100ms);
  }
  EXPECT_THAT(primary->reports(), HasSubstr("DIP switches set both units as Primary!\n"
                                            "DIP switch network settings for DR comm ports don't match!\n"
                                            "Check DIP switch settings, they are incorrect!\n"
                                            "DIP switch settings are OK\n"));
}

TEST_F(PairTest, FailoverHardwareThatDoesNotAnswerFailsTheStartUpTest) {
  secondary->board.stuckRole = false;
  primary->data._SYS_INFO_KEST_RUN_ALONE_P = true;
  beginStart();
  awaitStart();
  EXPECT_THAT(secondary->reports(), HasSubstr("Failed DR diagnostics, check DR crisscross connections!"));
  EXPECT_EQ(secondary->result, Result::Failed);
  EXPECT_TRUE(primary->pair.context.flags.CCFault && !primary->backupInStep());
}

TEST_F(PairTest, ACpuAloneWaitsInStandbyForItsOwnPermissive) {
  primary.reset();
  secondary->data._SYS_INFO_KEST_RUN_ALONE_P = true;
  secondary->beginStart();
  awaitStart();
  run(1s);
  EXPECT_TRUE(secondary->leads() && !secondary->outputsEnabled());
  EXPECT_THAT(secondary->reports(), HasSubstr("CPU disabled and waiting for run permissive!"));

  secondary->data._SYS_INFO_KEST_RUN_ALONE_S = true;
  run(10ms);
  EXPECT_TRUE(secondary->outputsEnabled());
  EXPECT_THAT(secondary->reports(), HasSubstr("CPU was enabled with run permissive"));
}

TEST_F(PairTest, TheProductRefusesHardwareThatIsSetUpForAPair) {
  primary->rig.run([&] { EXPECT_EQ(primary->module.tRGStart(), Result::Failed); });
  EXPECT_THAT(primary->reports(), HasSubstr("To run Kest700 the hardware must be configured for non-Redundant."));
  EXPECT_EQ(primary->rig.kernel.taskNameToId("KestRedResync"), platform::TaskId::None);
}

TEST_F(PairTest, ASingleCpuOnlyCountsTheHeartbeatsThatItMisses) {
  cable.filter = [](std::vector<uint8_t>&) {
    ADD_FAILURE() << "a single CPU has sent a frame";
    return false;
  };
  primary->rig.library.options.dipSwitches = 0;
  primary->rig.library.symbols().HVGetKestDR = [] { return 1; };
  primary->rig.run([&] { EXPECT_EQ(primary->module.tRGStart(), Result::Done); });
  run(1s);
  primary->call("HVDB_Clear");
  run(1s);
  EXPECT_EQ(primary->call("HVDB_ShowRed"), "HVDB_BackupSyncMissed       = 200\nHVDB_SysconSyncMissed       = 0\n");
}

}  // namespace
}  // namespace kest
