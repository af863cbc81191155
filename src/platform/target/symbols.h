// The functions and variables that only some versions of the platform library have. An empty member is absent, and its
// user skips the feature.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/target/kernel.h"
#include "platform/target/raw_link.h"
#include "platform/target/sockets.h"

namespace kest::platform {

// One report of the application, as the platform takes it.
struct AppEventSlot {
  static constexpr size_t kTextSize = 80;

  int32_t code = 0;
  int32_t state = 0;
  std::array<char, kTextSize> text{};  // zero-terminated when shorter

  constexpr std::string_view view() const {
    const std::string_view all(text.data(), text.size());
    return all.substr(0, all.find('\0'));
  }
};

// The module appends, and the platform empties.
struct EventBlock {
  static constexpr int32_t kCapacity = 20;

  int32_t count = 0;
  std::array<AppEventSlot, kCapacity> entries{};
  int32_t applicationState = 0;
};

struct AccountAnswer {
  std::string result;  // its first character is '0' when the login is good
  int32_t level = 0;
};

struct Symbols {
  // The event channel: the block, the mutex that guards it, and the semaphore that says it has changed.
  EventBlock* _VxSharedMem = nullptr;
  const SemaphoreId* _hVxServiceMutex = nullptr;
  const SemaphoreId* _hVxServiceEvent = nullptr;

  // Whether the platform may stop the application.
  bool* ApplicationShutdownPermissive = nullptr;
  // With the DIP switches, tells a single CPU from one of a pair.
  std::function<int32_t()> HVGetKestDR;
  // The link between the CPUs of a pair, and the address on it of a chassis number.
  RawLink* rawLink = nullptr;
  std::function<std::optional<EthernetAddress>(int chassis)> HVResolveRawMulticastNetworkAddress;

  std::function<void(std::string_view line)> HVLogTuneChangeMsg;
  std::function<void(std::string_view line)> HVLogOLCMsg;

  // May make the calling task wait.
  std::function<std::optional<AccountAnswer>(std::string_view user, std::string_view password)> HVPMGetAccountLevel;
  // True while account security is on.
  std::function<bool()> HVCheckSecurityState;
  // The real client behind a connection that the platform relays.
  std::function<int32_t()> HVReturnClientListLength;
  std::function<std::optional<std::string>(SocketId socket, int32_t listLength)> HVReturnClientInfo;
  std::function<int32_t()> getMAX_ALARMS_LIST_SIZE;

  // False on a failure.
  using FirewallRule = std::function<bool(uint16_t port)>;
  FirewallRule HVFirewallAddTCPPortRule;
  FirewallRule HVFirewallRemoveTCPPortRule;
  FirewallRule HVFirewallAddUDPPortRule;
  FirewallRule HVFirewallRemoveUDPPortRule;

  // True when the RAM drive has room for so many more bytes.
  std::function<bool(uint64_t bytes)> HVRAMDriveSpaceAvailable;
  // The platform's copying of the application directory, which a writer holds off.
  std::function<void(bool blocked)> blockDirectorySync;
  std::function<bool()> directorySyncRunning;
};

}  // namespace kest::platform
