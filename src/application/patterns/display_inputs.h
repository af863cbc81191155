// What the display's pages have in common.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

// Settings that are false until the display writes them, each with its copy.
void displaySwitches(const Sheet& page, const std::vector<const char*>& names, Where call = Where::caller());

// The raise and lower buttons RSE_LWR. They let go after a minute, should the display's release be lost.
Outputs<bool> raiseLowerButtons(const Sheet& page, int count = 2, Where call = Where::caller());

// The buttons ADJ_FAST_SLOW, which choose the rate of an adjustment.
Outputs<bool> fastSlowButtons(const Sheet& page, Where call = Where::caller());

// The spacing of a gauge's ticks, chosen as a power of ten.
void gaugeTicks(const Sheet& page, Where call = Where::caller());

// The vertical range of the page's trend.
void trendRange(const Sheet& page, Where call = Where::caller());

}  // namespace kest::application
