// How this layer tells of a failure: once on the console and once as an application event.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kest::persistence {

inline void report(platform::Platform& platform, platform::AppEventCode code, std::string_view text) {
  platform.os.print(std::string(text).append("\n"));
  platform.events.SendAppEvent(code, text);
}

inline void reportError(platform::Platform& platform, std::string_view text) {
  report(platform, platform::AppEventCode::Error, text);
}

inline void reportInformation(platform::Platform& platform, std::string_view text) {
  report(platform, platform::AppEventCode::Information, text);
}

}  // namespace kest::persistence
