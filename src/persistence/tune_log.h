// The tune-change log: one line to the platform for every value that a tool changes.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "persistence/value_copy.h"
#include "platform/os.h"

namespace kest::persistence {

struct TuneChange {
  std::string_view name;
  ValueCopy oldValue;
  ValueCopy newValue;           // of the same type
  std::string_view originator;  // the login name
  bool secret = false;          // the line hides both values
};

class TuneLog {
 public:
  // `enabled` is true while the application asks for the log and both CPUs of a pair run the same application.
  TuneLog(platform::Os& os, std::function<bool()> enabled) : os_(os), enabled_(std::move(enabled)) {}

  // Logs nothing when the value stays the same. Never waits, so the caller may hold the interrupt lock.
  void LogTuneEvent(const TuneChange& change) const;

 private:
  platform::Os& os_;
  std::function<bool()> enabled_;
};

}  // namespace kest::persistence
