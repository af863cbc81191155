// The module's construction, and the calls that come back from the executive and the housekeeping task.
#include "module/module.h"

#include "generated/handles.h"
#include "module/system_values.h"

namespace kest::module {

// Members are built in the order in which module.h declares them, whatever the order here. The
// platform, the values and the state come before the subsystems that refer to them, and field_
// before executive_, which takes its address. Housekeeping receives *this while tunables_ and
// pair_ do not exist yet, so its task must not be started from this constructor.
Module::Module(const platform::Target& target, const ApplicationTables& tables, const Program& program,
               executive::Site site, Retained& retained)
    : tables_(tables),
      program_(program),
      platform_(target),
      field_(platform_, values_, tables_, state_, retained.eventLog),
      executive_(platform_, {program_, values_, &field_, state_, *this}, systemInfo(), site, retained.slipMonitor),
      serialSettings_(platform_, values_, comm1Port()),
      tunables_(platform_, tables, values_, {state_._SYS_INFO_EE_BUSY, generated::savedIdentifiers},
                retained.tunables) {}

void Module::lockOutputs() { io_lock(platform::OutputLock::kOutputsOff); }

void Module::enterState(platform::AppStateCode state, std::string_view text) {
  events_.CurrentAppState = state;
  events_.SendAppState(state, text);
}

void Module::io_lock(uint16_t mode) { field_.io.control.io_lock(mode); }

void Module::stampInputs() { field_.io.discrete.UpdateKestDITimeStamp(); }

void Module::beginTick() { pair_.clock.KestMFT_ClockStart(); }

// Groups other than these three gather nothing here.
void Module::gatherIo(RateGroup released) {
  if (released == RateGroup::R10) field_._R10_iogather();
  if (released == RateGroup::R20) field_._R20_iogather();
  if (released == RateGroup::R80) field_._R80_iogather();
}

void Module::rebaseTimeStamps(HVTime timeOfDay) { field_.io.discrete.setTimeBase(timeOfDay); }

void Module::endTick() {
  field_.io.speed.filterUsedChannels();
  // The status values go out only when a partner is expected, after the speed channels have been
  // filtered.
  if (pair_.context.RedundantCpusExpected) pair_.heartbeat.KestRedSendStatusValues();
}

void Module::beginGroup(RateGroup group) {
  if (group == RateGroup::R10) field_._RGStartsFreerunThread();
}

void Module::beginFrame(RateGroup group) {
  if (group == RateGroup::R10) field_.can.receive();
}

void Module::logFrame(RateGroup group) {
  // Every group's frame passes through here, and is told whether R160 was released in this tick.
  // The output values are refreshed only in R160's own frame, after its values have been logged.
  field_.logs.trend.populateData_Log_Values(group, executive_.task(RateGroup::R160).wasReleasedThisTick());
  if (group == RateGroup::R160) field_.logs.trend.UpdateDataLogOutputValues();
}

void Module::endNetworkYield() {
  pair_.clock.HVtNetYieldDisable();
  pair_.clock.ExpectSyncMessage = false;
}

bool Module::SendSysMessage(const platform::PairSysMessage& message) { return pair_.SendSysMessage(message); }

// Housekeeping calls this before it asserts the lock. The result is dropped, so the outputs are
// locked even when the message could not be sent.
void Module::announceOutputLock() { SendSysMessage(platform::pairCommand(platform::PairCommand::LockIo)); }

}  // namespace kest::module
