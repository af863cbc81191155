// What the service protocol is given of the control that it serves.
#pragma once

#include <string>
#include <string_view>

#include "executive/system_state.h"
#include "platform/platform.h"
#include "service/further_tables.h"
#include "service/session.h"
#include "values/tables.h"

namespace kest::service {

// The two identifiers that a tool can set, and that the tunables file keeps.
enum class SavedIdentifier { Configuration, Control };

// The files and the redundant pair.
class Control {
 public:
  // Saves the tunables. False when the file had to be written and was not.
  virtual bool update_ee() = 0;
  virtual std::string identifier(SavedIdentifier which) const = 0;
  // Keeps the first 31 characters.
  virtual void setIdentifier(SavedIdentifier which, std::string_view text) = 0;

  // Logs the change of a row's value, before it is stored.
  virtual void LogTuneEvent(const HmiDataVal& row, const QkValueRecord& newValue, std::string_view user) = 0;

  // Tells the partner of a redundant pair of a change. The change is applied here only when this gives true.
  virtual bool SendSysMessage(uint32_t kind, uint32_t index, uint32_t value1, uint32_t value2) = 0;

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
