// A marking written as a temporary, which would end before the helper's first block: it must not compile.
#include "generator/diagram.h"

namespace kest::application {
namespace {

Bool inverted(const Sheet& sheet, Where call = Where::caller()) {
  CalledFrom{call};
  return sheet.NOT("INVERTED", True);
}

}  // namespace

void temporaryMarking(Diagram& diagram) { inverted(diagram.sheet("S").in(R10, 1)); }

}  // namespace kest::application
