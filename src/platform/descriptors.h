// What files and sockets share: the range of their descriptors, and the report of one outside it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/app_events.h"
#include "platform/os.h"

namespace kest::platform {

inline constexpr int32_t kFirstDescriptor = 3;
inline constexpr int32_t kLastDescriptor = 255;

// False, after a console line and an event, for a descriptor that `operation` must not close.
inline bool checkDescriptor(Os& os, AppEvents& events, std::string_view operation, int32_t descriptor) {
  if (descriptor >= kFirstDescriptor && descriptor <= kLastDescriptor) return true;
  const FormattedText report = os.withCaller(HVIO_sprintf("%s %d.", operation, descriptor));
  os.print(report);
  events.SendAppEvent(AppEventCode::Information, report);
  return false;
}

}  // namespace kest::platform
