// The fast data log: a fixed list of values at the full 10 ms rate, frozen by an event and printed on command.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "persistence/datalog_file.h"
#include "values/logged_value.h"

namespace kest::persistence {

// A print begins only while nothing is captured, and a capture only while nothing is printed, so the 10 ms group and
// the print task need no lock.
class FastLog {
 public:
  static constexpr size_t kNumLines = 12'700;

  // The block's words, and the commands that the print task follows.
  struct Block {
    const bool& B_ENABLE;     // of the capture only
    const int32_t& LOG_RATE;  // frames per line
    bool& COLLECTING;
    bool& BUF_FULL;
    int32_t& MAX_SEC;
    bool& PRINTING;
    bool& P_ERROR;

    const bool& print;
    const bool& stopPrint;
    const int32_t& fileNumber;
  };

  // What one 10 ms frame brings.
  struct Frame {
    bool start;
    bool stop;
    HVTime now;
    std::span<const float> analogs;
    std::span<const bool> booleans;
  };

  // The columns are a frame's analogs, then its booleans.
  FastLog(DatalogContext& context, std::span<const LoggedValue> columns, const Block& block);

  // False, after a report, without the memory. Nothing is captured then.
  bool allocate();
  void start(platform::SemaphoreId app_inited);
  // Ends the task and frees the memory.
  void stop();

  void capture(const Frame& frame);

 private:
  // The lines that a print covers.
  struct Lines {
    size_t oldest;
    size_t total;
  };

  void beginCapture();
  void latchDivisor();
  void appendLine(const Frame& frame);
  std::span<uint8_t> cell(size_t line, size_t column) const;

  void DATALOG_FAST_DLOG_3708(platform::SemaphoreId app_inited);
  bool print();
  bool writeColumns(DatalogFile& file, Lines lines);
  bool writeColumn(DatalogFile& file, size_t column, Lines lines);

  DatalogContext& context_;
  platform::Os& os_ = context_.platform.os;
  const std::span<const LoggedValue> columns_;
  const Block block_;
  platform::TaskId task_ = platform::TaskId::None;

  std::unique_ptr<uint8_t[]> ring_;  // kNumLines lines of one word for each column
  size_t Line = 0;                   // the next to be written
  size_t LineOn = 0;                 // the same, when the capture was frozen
  int32_t divisor_ = 1;              // LOG_RATE as it was when the capture began
  int32_t frames_ = 0;               // since the last line
  bool started_ = false;
  HVTime stoppedAt_;
  std::string printing_;  // the file of the print under way
};

}  // namespace kest::persistence
