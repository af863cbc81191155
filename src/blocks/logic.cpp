#include "blocks/logic.h"

#include <algorithm>

namespace kest::blocks {

void firstOut(const FirstOut& b) {
  if (b.RST) {
    b.LATCH1 = false;
    b.latchCount = 0;
    std::ranges::fill(b.SEL, false);
    std::ranges::fill(b.ALM_NO, 0);
  }
  if (b.RST || !b.holds) {
    b.HORN = false;
    b.FIRST_ALM = 0;
  }
  b.LOGICAL_OR = false;
  for (size_t k = 0; k < b.inputs.size(); ++k) {
    if (!b.inputs[k]) continue;
    b.LOGICAL_OR = true;
    if (b.SEL[k] || b.OVRD) continue;
    if (b.FIRST_ALM == 0) b.FIRST_ALM = static_cast<int32_t>(k + 1);
    b.HORN = b.LATCH1 = b.SEL[k] = true;
    b.ALM_NO[k] = ++b.latchCount;
  }
}

}  // namespace kest::blocks
