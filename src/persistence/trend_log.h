// The trend log: samples a configurable list of values in every rate group. Its task "DATA_LOG_M" starts and stops
// collections and prints them.
#pragma once

#include <memory>
#include <string>

#include "persistence/datalog_file.h"
#include "persistence/trend_capture.h"
#include "persistence/trend_configuration.h"

namespace kest::persistence {

class TrendLog {
 public:
  struct Inputs {
    const bool& B_ENABLE;
    const int32_t& REQ_SEC;  // the length of a collection
    const int32_t& minimumIntervalMs;
    const bool& continuous;
    const HVTime& timeOfDay;

    const bool& start;
    const bool& stop;
    const bool& print;
    const bool& stopPrint;
    const int32_t& fileNumber;
  };

  struct Outputs {
    bool& CONTINUING;
    bool& COLLECTING;
    bool& BUF_FULL;
    bool& PRINTING;
    bool& P_ERROR;
    bool& CFG_ERROR;
    TextSlot& CFG_ID;
    int32_t& ACTUAL_MEM;  // MiB
    int32_t& MAX_SEC;
    int32_t& ANALOG_CNT;
    int32_t& INT_CNT;
    int32_t& BOOL_CNT;
  };

  TrendLog(DatalogContext& context, const ApplicationTables& tables, const ValueMemory& values, const Inputs& inputs,
           const Outputs& outputs);

  // Takes the memory block. Without one the log stays empty; false only when there is one that `values` do not fit.
  bool LoadStaticDATA_LOG_M_Configuration(std::span<const LoggedValue> values);
  void start(platform::SemaphoreId app_inited);
  // Ends the task and frees the memory. The rate groups must be gone.
  void stop();

  // In each group's task, between two frames. `boundary` says that a 160 ms frame begins with this one.
  void populateData_Log_Values(RateGroup group, bool boundary);
  // In the 160 ms task, after that.
  void UpdateDataLogOutputValues();

  // For the shell: makes a running collection begin afresh, with the configuration file as it is now.
  void TriggerDataLogRefresh() { capture_.collectRequested = capture_.collectActive = false; }

 private:
  size_t affordableBytes() const;
  void DATA_LOG_M(platform::SemaphoreId app_inited);
  void followEventCommands();
  void beginCollection();
  int32_t countOf(ValueType kind) const;
  void print();

  DatalogContext& context_;
  platform::Os& os_ = context_.platform.os;
  const Inputs in_;
  const Outputs out_;
  platform::TaskId task_ = platform::TaskId::None;

  std::unique_ptr<uint8_t[]> DATA_LOG_M_MEMORY_START;
  size_t DATA_LOG_M_MEMORY_SIZE = 0;
  TrendConfiguration configuration_;
  TrendCapture capture_;
  int32_t analogCount_ = 0;  // these three as of the last layout
  int32_t integerCount_ = 0;
  int32_t booleanCount_ = 0;

  bool eventRunning_ = false;
  bool printActive_ = false;
  bool printBegun_ = false;  // since the last update of the outputs, so that even a short print is shown
  bool printFailed_ = false;
  std::string printing_;  // the file of the print under way
};

}  // namespace kest::persistence
