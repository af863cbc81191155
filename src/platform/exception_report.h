// Keeps the last resource error, and passes each one to whoever has registered for them.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace kest::platform {

struct ExceptionReport {
  using Callback = std::function<void(int32_t resourceId, int32_t errorType)>;

  void ExceptionResInit(const std::function<void()>& init, Callback callback) {
    ExceptionResErrorType = 0;
    ExceptionResId = 0;
    if (init) init();
    ExceptionRtosError = std::move(callback);
  }

  void ExceptionResError(int32_t resourceId, int32_t errorType) {
    ExceptionResErrorType = static_cast<int16_t>(errorType);
    if (resourceId != 0) ExceptionResId = static_cast<int16_t>(resourceId);
    if (ExceptionRtosError) ExceptionRtosError(resourceId, errorType);
  }

  int16_t ExceptionResId = 0;  // the last that was not 0
  int16_t ExceptionResErrorType = 0;
  Callback ExceptionRtosError;
};

}  // namespace kest::platform
