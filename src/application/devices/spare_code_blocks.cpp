// Two code blocks that have no code. Tools list their outputs, which stay 0.
#include "generator/diagram.h"

namespace kest::application {

void spareCodeBlocks(Diagram& diagram) {
  for (const char* name : {"C1", "C2"}) {
    Block block = diagram.sheet("_GENERIC").in(R160, 93).block(name);
    block.external<float>("A_OUT_1");
    block.external<int32_t>("I_OUT_1");
    block.external<bool>("B_OUT_1");
  }
}

}  // namespace kest::application
