#include "service/corvalin.h"

#include <algorithm>

namespace kest::service {
namespace {

using platform::TaskId;

// Both are far below the rate groups, so serving never delays a frame.
constexpr int kListenerPriority = 36;
constexpr int kSlavePriority = 41;
constexpr uint32_t kStackBytes = 8192;

constexpr uint32_t kPassPeriodMs = 10;
constexpr uint32_t kListenerDelayMs = 1000;
// Lets a pass in progress finish.
constexpr uint32_t kClosePauseMs = 100;

}  // namespace

void Corvalin::InitializeCorvalin(const Settings& settings) {
  platform::Os& os = context_.platform.os;
  context_.levels = settings.levels;
  serial_.CorvalinAllocSerialPorts(settings.serialSessions);

  serving_ = true;
  _QK_SLAVEpid = os.HVOS_CreateProcess([this] { QK_SLAVE(); }, slaveStackBytes(), kSlavePriority, "QK_SLAVE");
  if (settings.tcp) {
    _TCP_LISTENERpid =
        os.HVOS_CreateProcess([this] { TCP_LISTENER(); }, kStackBytes, kListenerPriority, "TCP_LISTENER");
  }
  CorvalinRunning = true;
}

uint32_t Corvalin::slaveStackBytes() const {
  constexpr uint32_t kBytesPerAlarm = 16;
  const auto& listSize = context_.platform.os.HVOS_FindSymbol(&platform::Symbols::getMAX_ALARMS_LIST_SIZE);
  return kStackBytes + (listSize ? static_cast<uint32_t>(listSize()) * kBytesPerAlarm : 0);
}

// Nothing is served before every rate group has run, nor after a slip. Sessions stay open meanwhile.
void Corvalin::QK_SLAVE() {
  for (;;) {
    if (serving_ && context_.state.AllRgExecutedwMMM) {
      serial_.serialQkSlave();
      tcp_.tcpQkSlave();
    }
    context_.platform.os.HVOS_SleepMillisec(kPassPeriodMs);
  }
}

void Corvalin::TCP_LISTENER() {
  platform::Os& os = context_.platform.os;
  if (!os.HVOS_WaitSemaphore(context_.state.app_inited)) return;
  os.HVOS_SleepMillisec(kListenerDelayMs);
  tcp_.runTcpListener();
}

bool Corvalin::CorvalinClose() {
  platform::Os& os = context_.platform.os;
  os.print("Closing Corvalin ...\n");
  tcp_.CloseAllSockets();
  os.HVOS_SleepMillisec(kClosePauseMs);

  serving_ = false;
  if (_QK_SLAVEpid != TaskId::None) endTask(_QK_SLAVEpid);
  if (_TCP_LISTENERpid != TaskId::None) {
    endTask(_TCP_LISTENERpid);
    os.HVOS_SleepMillisec(kClosePauseMs);
  }
  os.HVOS_SleepMillisec(kClosePauseMs);
  serial_.freeSerialPorts();

  CorvalinRunning = _QK_SLAVEpid != TaskId::None || _TCP_LISTENERpid != TaskId::None;
  os.print(CorvalinRunning ? " Failed.\n" : " Closed.\n");
  return !CorvalinRunning;
}

void Corvalin::endTask(TaskId& task) {
  platform::Os& os = context_.platform.os;
  os.HVOS_SleepMillisec(kClosePauseMs);
  if (os.HVOS_KillProcess(task) || !os.HVOS_GetProcessStatus(task)) task = TaskId::None;
}

QkStatusCode Corvalin::tune(Slot slot, const QkValueRecord& record, std::string_view user) {
  const auto rows = context_.tables.HmiDataVals;
  const auto row = std::ranges::find(rows, slot, &HmiDataVal::slot);
  if (row == rows.end()) return QkStatusCode::NotWritable;

  Session console{.level = kHighestLevel, .token = ChangeToken::Allowed, .loginName = user};
  return writes_.WriteConsoleRow(console, static_cast<uint32_t>(row - rows.begin()), record);
}

}  // namespace kest::service
