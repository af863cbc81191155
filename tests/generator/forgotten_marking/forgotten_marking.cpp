// Helpers that make a block but are not marked, one while a marked helper runs and one called straight from the
// diagram's own function: the generator refuses the diagram, and names both.
#include "generator/diagram.h"

namespace kest::application {
namespace {

Bool inverted(const Sheet& sheet) { return sheet.NOT("INVERTED", True); }

Bool both(const Sheet& sheet, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.AND("BOTH", {inverted(sheet), True});
}

Bool direct(const Sheet& sheet) { return sheet.NOT("DIRECT", True); }

}  // namespace

void forgottenMarking(Diagram& diagram) {
  both(diagram.sheet("S").in(R10, 1));
  direct(diagram.sheet("S").in(R10, 1));
}

}  // namespace kest::application
