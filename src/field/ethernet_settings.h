// The block of the network settings. Its 80 ms pass only raises requests; the free-run thread hands them to the
// platform, and shows what the platform then reports.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "platform/platform.h"
#include "values/value_memory.h"

namespace kest::field {

inline constexpr int kEthernetInterfaces = 3;

struct EthernetBlock {
  bool& SNTP_FAULT;
  std::span<bool> wasSet;
  std::span<const bool> set;  // a rising edge asks for: each interface, the gateway, the time server
};

class EthernetSettings {
 public:
  EthernetSettings(platform::Platform& platform, ValueMemory& values)
      : library_(platform.library), events_(platform.events), values_(values) {}

  void pass(const EthernetBlock& b);

  void FreeRunTaskInit();
  void FreeRunTask();

 private:
  static constexpr size_t kGateway = kEthernetInterfaces;
  static constexpr size_t kTimeServer = kGateway + 1;

  using Octets = std::span<const Handle<int32_t>>;

  void setInterface(int interface);
  void setTimeServer();
  void setGateway();
  void showInterface(int interface);
  void showTimeServer();
  void showGateway();
  platform::FormattedText requested(Octets octets) const;
  void show(std::optional<uint32_t> address, Octets octets);
  void show(std::string_view address, Octets octets, Handle<TextSlot> text);

  platform::Library& library_;
  platform::AppEvents& events_;
  ValueMemory& values_;
  std::array<bool, kTimeServer + 1> requests_{};
};

}  // namespace kest::field
