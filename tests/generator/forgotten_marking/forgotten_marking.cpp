// A helper that makes a block while a marked helper runs, but is not marked: the generator refuses the diagram.
#include "generator/diagram.h"

namespace kest::application {
namespace {

Bool inverted(const Sheet& sheet) { return sheet.NOT("INVERTED", True); }

Bool both(const Sheet& sheet, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.AND("BOTH", {inverted(sheet), True});
}

}  // namespace

void forgottenMarking(Diagram& diagram) { both(diagram.sheet("S").in(R10, 1)); }

}  // namespace kest::application
