// One print of the trend log.
#pragma once

#include "persistence/datalog_file.h"
#include "persistence/trend_capture.h"
#include "persistence/trend_configuration.h"

namespace kest::persistence {

// Where the halves of a continuous collection go.
inline constexpr std::string_view kContinuousFolder = "RamLog";

// The capture goes on during a print, so what to print is settled once, when this is made.
class TrendPrint {
 public:
  // With `half` None it prints all that the rings hold.
  TrendPrint(DatalogContext& context, const TrendConfiguration& configuration, const TrendCapture& capture, Half half,
             int32_t fileNumber, const bool& stopRequested);

  // False after a report.
  bool write();

  const std::string& fileName() const { return file_.fileName(); }

 private:
  // So many frames from the oldest on, round the end of the ring.
  struct Frames {
    size_t oldest;
    size_t count;
  };

  Frames framesOf(const TrendRing& ring) const;
  bool begin();
  bool writeList(RateGroup group, ValueType kind, bool dynamic);
  bool writeVariable(RateGroup group, ValueType kind, size_t entry);

  platform::Platform& platform_;
  const TrendConfiguration& configuration_;
  const TrendCapture& capture_;
  const bool& stopRequested_;

  const Half half_;
  const PerGroupAndKind<TrendRing> rings_ = capture_.rings();
  const bool wrapped_ = capture_.wrapped();
  const HVTime timeStamp_ = capture_.timeStamp();
  const uint64_t neededBytes_ = capture_.printBytes();
  DatalogFile file_;
};

}  // namespace kest::persistence
