#include "platform/row_driver.h"

namespace kest::platform {
namespace {

constexpr uint32_t kNullOperationMs = 100;
constexpr uint32_t kOtherCpuMs = 1000;

// The display's command bytes.
constexpr uint32_t kClearScreen = 1;
constexpr uint32_t kClearFirstLine = 11;
constexpr uint32_t kCursorHome = 128;
constexpr uint32_t kColumnsPerLine = 64;
constexpr int32_t kFirstFarPosition = 50;
constexpr uint32_t kFarPosition = 142;
constexpr uint32_t kFarValue = 192;

}  // namespace

DeviceResult RowDriver::xionull_VxCpu() {
  os_.HVOS_SleepMillisec(kNullOperationMs);
  return E_DEV_TIMEOUT;
}

DeviceResult RowDriver::xionullblock_VxCpu() {
  os_.HVOS_SuspendProcess(os_.HVOS_GetCurrentProcessid());
  return 0;
}

DeviceResult RowDriver::otherCpu() {
  os_.HVOS_SleepMillisec(kOtherCpuMs);
  return E_DEV_OTHER_CPU;
}

DeviceResult RowDriver::initFailed() {
  if (row_.fault) *row_.fault = true;
  return E_DEV_UNUSABLE;
}

void RowDriver::controlDisplay(DevControlCode code, int32_t value, int32_t second) {
  const auto put = [this](uint32_t byte) { putc(static_cast<uint8_t>(byte)); };
  const auto x = static_cast<uint32_t>(value);
  const auto y = static_cast<uint32_t>(second);
  switch (code) {
    case DevControlCode::Cursor: put(kCursorHome + kColumnsPerLine * y + x); break;
    case DevControlCode::ClearScreen: put(kClearScreen); break;
    case DevControlCode::ClearLine: put(kClearFirstLine + x); break;
    case DevControlCode::WideCursor:
      put(y + (second < kFirstFarPosition ? kCursorHome : kFarPosition));
      put(x + (second < kFirstFarPosition ? kCursorHome : kFarValue));
      break;
    default: break;
  }
}

}  // namespace kest::platform
