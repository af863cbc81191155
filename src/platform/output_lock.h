// The lock that forces every output of the board off.
#pragma once

#include <cstdint>
#include <functional>

namespace kest::platform {

struct OutputLock {
  // The arguments of io_lock.
  static constexpr uint16_t kOutputsOff = 0x7FFF;
  static constexpr uint16_t kOutputsEnabled = 0x8000;

  // Does nothing without the permissive.
  void Assert_IOLOCK() {
    if (_SYS_INFO_LOCK_PER) HVIO_AssertIOLock();
  }
  void UnAssert_IOLOCK() { HVIO_UnAssertIOLock(); }
  bool Query_IOLOCK() const { return _SYS_INFO_C_PWD; }

  void HVIO_AssertIOLock() {
    _SYS_INFO_C_PWD = true;
    if (io_lock) io_lock(kOutputsOff);
  }
  void HVIO_UnAssertIOLock() {
    _SYS_INFO_C_PWD = false;
    if (io_lock) io_lock(kOutputsEnabled);
  }

  bool _SYS_INFO_C_PWD = false;     // locked
  bool _SYS_INFO_LOCK_PER = false;  // the permissive, copied from the application at every tick

  // The board driver's output switch. Whoever owns both connects it.
  std::function<void(uint16_t)> io_lock;
};

}  // namespace kest::platform
