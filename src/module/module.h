// The controller as the platform loads it: owns every subsystem and the generated application, and joins them.
#pragma once

#include <string_view>
#include <vector>

#include "executive/executive.h"
#include "field/field.h"
#include "module/housekeeping.h"
#include "module/modbus_service.h"
#include "module/serial_settings.h"
#include "module/shell.h"
#include "persistence/tunables_store.h"
#include "platform/platform.h"
#include "redundancy/pair.h"
#include "service/corvalin.h"
#include "values/directory.h"

namespace kest::module {

// What the entry points return.
enum class Result : uint32_t { Done = 0, Failed = 0x80000000 };

// What the board's switches say.
enum class CpuType { Unknown = 0, Single = 1, Pair = 2 };

// This application is made for a single CPU. Only tests start it as one of a pair, to keep the pair layer proven.
enum class StartAs { SingleCpu, PairMember };

// What the module keeps from its load to its unload, whatever stops and starts come between. The loader owns it and
// hands it to every new Module.
struct Retained {
  executive::SlipMonitorMemory slipMonitor;
  persistence::EventLogMemory eventLog;
  persistence::TunablesMemory tunables;
};

// A module starts once: a restart is a new one. Its functions are called from a task, and its tasks must be gone before
// it is. The work is in start.cpp and stop.cpp; the calls that come back from the subsystems are in module.cpp.
class Module final : private executive::Hooks, private Housekeeping::Services, private service::Control {
 public:
  // `tables` and `program` are the generated application's.
  Module(const platform::Target& target, const ApplicationTables& tables, const Program& program, executive::Site site,
         Retained& retained);
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // After a failed start the module is started but does not run, and has to be stopped.
  Result tRGStart(StartAs role = StartAs::SingleCpu);
  // Refused while the application runs and withholds its stop permissive.
  Result tRGEnd();
  // Makes the outputs safe at once, whatever the application says.
  void lockOutputs();
  // Waits for a save in progress to end, and lets no other begin: for a power-off.
  void holdSaves() { tunables_.holdMutex(); }
  // Within the application's root.
  const std::string& tunablesFile() const { return tunables_.fileName(); }
  // What the last save of the tunables has come to, so far when it has not ended.
  persistence::Saved saveProgress() const { return tunables_.progress(); }
  // Once the start has given the tunables their saved settings, or their defaults where there are none.
  bool tunablesLoaded() const { return tunables_.loaded(); }

  // Writes the tunables file.
  persistence::Saved update_ee() override { return tunables_.update_ee(); }
  // The same, with the system's reason when it did not end well, if it gave one.
  persistence::Saved update_ee(std::string& failure) { return tunables_.update_ee(failure); }
  // Writes a tunable as a tool at the highest level would, but without the step rule. False when it is refused.
  bool tune(Slot tunable, const persistence::ValueCopy& value);

  // The functions that an engineer can call from the platform's shell.
  std::vector<ShellFunction> shellFunctions();

  ValueMemory& values() { return values_; }
  const ApplicationTables& tables() const { return tables_; }
  executive::SystemState& state() { return state_; }
  platform::Platform& platform() { return platform_; }
  executive::Executive& executive() { return executive_; }
  field::Field& field() { return field_; }
  redundancy::Pair& pair() { return pair_; }

  bool ApplicationIsNotStopped = false;  // from the entry of tRGStart to the end of tRGEnd
  bool ApplicationInitedOK = false;
  CpuType _CpuHWType = CpuType::Unknown;
  // For diagnosis: the last step that the start (1..5) and the stop (1..19) have reached.
  int tRGStartLocation = 0;
  int tRGEndLocation = 0;

 private:
  // start.cpp
  bool init_application(StartAs role);
  bool checkCpuType();
  CpuType HVOS_FindCpuType() const;
  void init_io();
  bool init_blks();
  void startCommunications();
  bool checkFootprint();
  void releaseTasks();
  Result finishGoodStart();
  Result finishFailedStart();

  // stop.cpp
  bool mayStop();
  void stopControl();
  void ShutdownApplicationMemory();
  void stopServices();
  void endHousekeeping();
  void endLastTasks();

  // module.cpp
  void enterState(platform::AppStateCode state, std::string_view text);
  void io_lock(uint16_t mode);

  void stampInputs() override;
  void beginTick() override;
  void gatherIo(RateGroup released) override;
  void rebaseTimeStamps(HVTime timeOfDay) override;
  void endTick() override;
  void beginGroup(RateGroup group) override;
  void beginFrame(RateGroup group) override;
  void logFrame(RateGroup group) override;
  void endNetworkYield() override;

  void saveTunables() override { update_ee(); }
  void announceOutputLock() override;
  bool SendSysMessage(const platform::PairSysMessage& message) override;

  // service_calls.cpp
  void startServiceProtocol();
  void closeServiceProtocol() override;
  void closeServiceProtocolHoldingSaves();
  void restartControl() override;
  std::string identifier(service::SavedIdentifier which) const override;
  void setIdentifier(service::SavedIdentifier which, std::string_view text) override;
  void LogTuneEvent(const persistence::TuneChange& change) override { tuneLog_.LogTuneEvent(change); }

  const ApplicationTables& tables_;
  const Program& program_;
  platform::Platform platform_;
  platform::Os& os_ = platform_.os;
  platform::AppEvents& events_ = platform_.events;
  ValueMemory values_{tables_.layout};
  executive::SystemState state_;
  platform::TaskId AppEventMonitorPID = platform::TaskId::None;

  field::Field field_;
  executive::Executive executive_;
  SerialSettings serialSettings_;
  Housekeeping housekeeping_{platform_, state_, serialSettings_, *this};

  persistence::TunablesStore tunables_;
  persistence::TuneLog tuneLog_{os_,
                                [this] { return state_._SYS_INFO_ENABLE_TUNELOG && pair_.context.CurrentAppsMatch; }};
  redundancy::Pair pair_{{platform_, state_, field_.io.interrupts, tables_, values_, tuneLog_,
                          [this] { executive_.connectIdleHook(); }, [this] { executive_.wakeNetworkWatch(); }}};
  ModbusService modbus_{platform_, values_, state_, pair_, field_.modbus};
  service::Corvalin corvalin_{platform_, state_, *this, tables_, values_};
};

}  // namespace kest::module
