#include "persistence/trend_log.h"

#include <utility>

#include "persistence/trend_print.h"

namespace kest::persistence {
namespace {

constexpr size_t kMebibyte = size_t{1} << 20;
constexpr size_t kMaxMemoryBytes = 4 * kMebibyte;
constexpr size_t kReserveBytes = 5 * kMebibyte;  // left for the rest of the system

}  // namespace

TrendLog::TrendLog(DatalogContext& context, const ApplicationTables& tables, const ValueMemory& values,
                   const Inputs& inputs, const Outputs& outputs)
    : context_(context),
      in_(inputs),
      out_(outputs),
      configuration_(context.platform, tables),
      capture_(values, configuration_.lists(), outputs.CONTINUING) {}

bool TrendLog::LoadStaticDATA_LOG_M_Configuration(std::span<const LoggedValue> values) {
  const size_t bytes = affordableBytes();
  auto block = bytes > 0 ? os_.HVOS_GetMem(bytes) : nullptr;
  if (!block) {
    os_.print("Not Enough RAM available for DATA_LOG_M block.\n");
    context_.platform.events.SendAppEvent(platform::AppEventCode::Information,
                                          "Not Enough RAM available for DATA_LOG_M block");
    return true;
  }
  if (!configuration_.loadStatic(values, bytes)) return false;
  DATA_LOG_M_MEMORY_START = std::move(block);
  DATA_LOG_M_MEMORY_SIZE = bytes;
  return true;
}

size_t TrendLog::affordableBytes() const {
  const size_t free = os_.HVOS_memAvail().value_or(0);
  return std::min({os_.HVOS_FindMaxMemChunk(), kMaxMemoryBytes, free - std::min(free, kReserveBytes)});
}

void TrendLog::start(platform::SemaphoreId app_inited) {
  task_ = os_.HVOS_CreateProcess([this, app_inited] { DATA_LOG_M(app_inited); }, kLoggerStackBytes, kLoggerPriority,
                                 "DATA_LOG_M");
}

void TrendLog::stop() {
  os_.HVOS_KillProcess(std::exchange(task_, platform::TaskId::None));
  if (!printing_.empty()) reportCutShort(context_, std::exchange(printing_, {}));
  DATA_LOG_M_MEMORY_START.reset();
  DATA_LOG_M_MEMORY_SIZE = 0;
}

void TrendLog::populateData_Log_Values(RateGroup group, bool boundary) {
  if (!in_.B_ENABLE) return;
  if (group == RateGroup::R10 && boundary) capture_.atBoundary(in_.timeOfDay);
  capture_.populate(group);
}

void TrendLog::UpdateDataLogOutputValues() {
  out_.COLLECTING = capture_.collectActive;
  out_.BUF_FULL = capture_.wrapped();
  out_.ACTUAL_MEM = static_cast<int32_t>(DATA_LOG_M_MEMORY_SIZE / kMebibyte);
  out_.MAX_SEC = capture_.maximumSeconds();
  out_.PRINTING = std::exchange(printBegun_, false) || printActive_;
  out_.P_ERROR = printFailed_;
  out_.CFG_ERROR = configuration_.hasError();
  out_.CFG_ID = configuration_.name();
  out_.ANALOG_CNT = analogCount_;
  out_.INT_CNT = integerCount_;
  out_.BOOL_CNT = booleanCount_;
}

void TrendLog::DATA_LOG_M(platform::SemaphoreId app_inited) {
  os_.HVOS_WaitSemaphore(app_inited);
  os_.HVOS_SleepMillisec(kLoggerStartDelayMs);
  bool served = false;  // a command that is held prints once
  while (true) {
    os_.HVOS_SleepMillisec(kLoggerPollMs);
    if (!in_.B_ENABLE) continue;
    followEventCommands();
    if (!in_.print) served = false;
    if ((in_.print && !capture_.collectActive && !served) || capture_.DatalogPrintRequested) {
      print();
      served = true;
    }
  }
}

void TrendLog::followEventCommands() {
  if (in_.stop) {
    eventRunning_ = capture_.collectRequested = false;
  } else if (in_.start && !capture_.collectActive) {
    eventRunning_ = true;
  }
  if (eventRunning_ && !capture_.collectRequested) beginCollection();
}

void TrendLog::beginCollection() {
  if (DATA_LOG_M_MEMORY_START) configuration_.readDynamicConfiguration();
  capture_.configure_Log_Dataspace(
      {DATA_LOG_M_MEMORY_START.get(), DATA_LOG_M_MEMORY_SIZE},
      {.minimumIntervalMs = in_.minimumIntervalMs, .seconds = in_.REQ_SEC, .continuous = in_.continuous});
  if (out_.CONTINUING) context_.platform.files.HVOS_CreateDirectory(kContinuousFolder);
  analogCount_ = countOf(ValueType::Real);
  integerCount_ = countOf(ValueType::Int);
  booleanCount_ = countOf(ValueType::Bool);
  capture_.collectRequested = true;
}

int32_t TrendLog::countOf(ValueType kind) const {
  size_t count = 0;
  for (const RateGroup group : kRateGroups) count += configuration_.lists()(group, kind).entries.size();
  return static_cast<int32_t>(count);
}

void TrendLog::print() {
  capture_.DatalogPrintRequested = false;
  printBegun_ = printActive_ = true;
  printFailed_ = false;
  const Half half = out_.CONTINUING ? capture_.printSection() : Half::None;
  TrendPrint trendPrint(context_, configuration_, capture_, half, in_.fileNumber, in_.stopPrint);
  printing_ = trendPrint.fileName();
  printFailed_ = !trendPrint.write();
  printing_.clear();
  printActive_ = false;
}

}  // namespace kest::persistence
