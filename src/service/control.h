// What the service protocol is given of the control that it serves.
#pragma once

#include <string>
#include <string_view>

#include "executive/system_state.h"
#include "persistence/tunables_store.h"
#include "persistence/tune_log.h"
#include "platform/pair_message.h"
#include "platform/platform.h"
#include "service/further_tables.h"
#include "service/session.h"
#include "values/tables.h"

namespace kest::service {

// The two identifiers that a tool can set, in the order in which the tunables file keeps them.
enum class SavedIdentifier { Configuration, Control };

// The files and the redundant pair.
class Control {
 public:
  // Saves the tunables.
  virtual persistence::Saved update_ee() = 0;
  virtual std::string identifier(SavedIdentifier which) const = 0;
  // Keeps the first 31 characters.
  virtual void setIdentifier(SavedIdentifier which, std::string_view text) = 0;

  virtual void LogTuneEvent(const persistence::TuneChange& change) = 0;

  // Tells the partner of a redundant pair of a change. The change is applied here only when this gives true.
  virtual bool SendSysMessage(const platform::PairSysMessage& message) = 0;

 protected:
  ~Control() = default;
};

// The levels that a session needs for what is not a value.
struct SecurityLevels {
  uint8_t SecurityReadControlInfo = 0;   // reading identifiers and the time
  uint8_t SecurityWriteControlInfo = 0;  // saving, and setting the configuration identifier
  uint8_t SecurityServiceUser = 0;       // shutdown, reset, and setting the control identifier
};

// What all callbacks work on.
struct Context {
  platform::Platform& platform;
  executive::SystemState& state;
  Control& control;
  const ApplicationTables& tables;
  ValueMemory& values;
  FurtherTables further;
  SecurityLevels levels;
  Sessions sessions;

  bool IsControlRunning() const { return !platform.outputLock.Query_IOLOCK(); }
};

}  // namespace kest::service
