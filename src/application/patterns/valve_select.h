// What the controllers that feed the valve's low-signal select agree on.
#pragma once

namespace kest::application {

// The demand, in per cent, of a controller that is not in use. It loses against every real demand.
inline constexpr float kOutOfSelect = 101;

}  // namespace kest::application
