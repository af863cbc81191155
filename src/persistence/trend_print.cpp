#include "persistence/trend_print.h"

namespace kest::persistence {
namespace {

using platform::HVIO_sprintf;

constexpr std::string_view kLoggerName = "DATALOG_SLOW_TREND_DLOG";
constexpr std::string_view kFileName = "TREND_DLOG";

std::string stemOf(Half half, int32_t fileNumber) {
  if (half == Half::None) return numberedStem(kFileName, fileNumber);
  return HVIO_sprintf("%s/%s_%d", kContinuousFolder, kFileName, half).c_str();
}

}  // namespace

TrendPrint::TrendPrint(DatalogContext& context, const TrendConfiguration& configuration, const TrendCapture& capture,
                       Half half, int32_t fileNumber, const bool& stopRequested)
    : platform_(context.platform),
      configuration_(configuration),
      capture_(capture),
      stopRequested_(stopRequested),
      half_(half),
      file_(context, stemOf(half, fileNumber)) {}

bool TrendPrint::write() {
  if (!begin()) return false;
  for (const ValueType kind : kTrendKinds) {
    platform_.os.HVOS_SleepMillisec(kPrintPauseMs);
    for (const RateGroup group : kRateGroups) {
      if (!writeList(group, kind, /*dynamic=*/false) || !writeList(group, kind, /*dynamic=*/true)) return false;
    }
  }
  platform_.os.HVOS_SleepMillisec(kPrintPauseMs);
  return file_.commit("ERROR:  Error saving DATA_LOG_M print file");
}

TrendPrint::Frames TrendPrint::framesOf(const TrendRing& ring) const {
  if (half_ == Half::First) return {0, ring.middle};
  if (half_ == Half::Second) return {ring.middle, ring.end - ring.middle};
  return wrapped_ ? Frames{ring.cur, ring.end} : Frames{0, ring.cur};
}

bool TrendPrint::begin() {
  if (!file_.create()) {
    platform_.events.SendAppEvent(platform::AppEventCode::Information, "Unable to open DATA_LOG_M file for writing");
    return false;
  }
  if (!platform_.files.HVOS_DriveSpaceAvailable(neededBytes_, /*ramDrive=*/half_ != Half::None)) {
    file_.abandon(PrintLocation::NoRoom, "ERROR:  Insufficient disk space for DATA_LOG_M print file");
    return false;
  }
  const DatalogHeader header{kLoggerName, timeStamp_, computeNumVariables(configuration_.lists()),
                             configuration_.name().view(), capture_.intervalMs()};
  if (!file_.writeHeader(header) || stopRequested_) {
    file_.abandon(PrintLocation::Header, "ERROR:  Error writing DATA_LOG_M print header");
    return false;
  }
  return true;
}

bool TrendPrint::writeList(RateGroup group, ValueType kind, bool dynamic) {
  const TrendList& list = configuration_.lists()(group, kind);
  const size_t end = dynamic ? list.entries.size() : list.staticCount;
  bool written = true;
  for (size_t entry = dynamic ? list.staticCount : 0; written && entry < end; ++entry) {
    written = writeVariable(group, kind, entry);
  }
  if (written && !stopRequested_) return true;
  file_.abandon(
      dynamic ? PrintLocation::DynamicOrBoolean : PrintLocation::StaticOrAnalog,
      HVIO_sprintf("ERROR:  Error writing DATA_LOG_M %s configured %s values", dynamic ? "dynamically" : "statically",
                   kind == ValueType::Real ? "analog" : nameOf(kind)));
  return false;
}

bool TrendPrint::writeVariable(RateGroup group, ValueType kind, size_t entry) {
  const TrendList& list = configuration_.lists()(group, kind);
  const TrendRing& ring = rings_(group, kind);
  const Frames frames = framesOf(ring);
  file_.WriteCDFVarHeader({list.entries[entry].tag, list.entries[entry].source, kind, capture_.ActualSampleRate(group),
                           frames.count, entry >= list.staticCount});
  for (size_t k = 0; k < frames.count; ++k) file_.addSample(ring.sample((frames.oldest + k) % ring.end, entry));
  return file_.endVariable();
}

}  // namespace kest::persistence
