// The service protocol on a rig, serving a small application, and the means to spell out its bytes.
#pragma once

#include <gmock/gmock.h>

#include <cstring>

#include "service/corvalin.h"
#include "support/rig.h"
#include "support/served_application.h"

namespace kest::service {

using Bytes = std::vector<uint8_t>;
using App = support::ServedApplication;

inline Bytes operator+(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}
// High byte first, and higher bits are dropped: u16(0x12345) gives 0x23, 0x45. u32 relies on that
// for its lower half.
inline Bytes u16(size_t value) { return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)}; }
inline Bytes u32(uint32_t value) { return u16(value >> 16) + u16(value); }
inline Bytes f32(float value) { return u32(std::bit_cast<uint32_t>(value)); }
inline Bytes str(std::string_view text) { return Bytes(text.begin(), text.end()) + Bytes{0}; }
inline Bytes handle(App::Row row) { return u32(App::handleOf(row)); }

inline Bytes readOf(const Bytes& what) { return Bytes{0x23} + what; }
// Type and value are given apart, so a test can pair a row with the wrong type.
inline Bytes writeOf(const Bytes& what, uint8_t type, const Bytes& value) {
  return Bytes{0x25} + what + Bytes{type} + value;
}
inline Bytes takeToken(bool take) { return writeOf(handle(App::kLockWrite), 1, {take}); }
// Every account's password is "secret", and its level is the length of its name.
inline Bytes loginAt(size_t level) { return Bytes{0x61} + str(std::string(level, 'u')) + str("secret"); }

class Bench : public testing::Test {
 protected:
  explicit Bench(support::RigOptions options = {}) : rig(std::move(options)) {
    rig.library.symbols().HVPMGetAccountLevel = [](std::string_view user, std::string_view password) {
      // Any other password comes back as the platform's result, so a test picks the answer by
      // logging in with "7" or "8".
      return platform::AccountAnswer{password == "secret" ? "0" : std::string(password),
                                     static_cast<int32_t>(user.size())};
    };
    rig.kernel.HVClkConnect([this] { ++app.state.sysclock_ticks; });
  }
  // Tasks must stop here, while the members they may use still exist.
  ~Bench() override { rig.stopTasks(); }

  void start(bool tcp, size_t serialSessions) {
    rig.run([&] {
      // The semaphore has to exist before InitializeCorvalin runs, and is flushed once that has
      // returned.
      app.state.app_inited = rig.kernel.semCCreate(0);
      corvalin.InitializeCorvalin({tcp, serialSessions, {1, 7, 11}});
      rig.kernel.semFlush(app.state.app_inited);
    });
  }

  App app;
  support::Rig rig;
  // Declared last because its initializer uses app and rig, which must be constructed first.
  Corvalin corvalin{rig.platform(), app.state, app, app.tables, app.values, app.further};
};

}  // namespace kest::service
