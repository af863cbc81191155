// An event list, and one of everything else that the interface definition tells of.
#include "generator/diagram.h"

namespace kest::application {

void toolView(Diagram& diagram) {
  auto s = diagram.sheet("EVENTS").in(R10, 1);
  auto clock = s.A_TO_T("CLOCK", 100);
  // Row 1 has no time of its own and takes the list's clock, 100. Row 2 brings its own, 50, so the
  // two can be told apart. Row 3 has no text, and the definition shows a message made from its
  // number.
  s.LATCH_AE("ANY",
             {.number = 2, .clock = clock, .reset = "IN.TEST.RESET", .firstOutReset = tunable(false), .logged = false},
             {
                 {1, "IN.TEST.A", "Speed <low>, & falling"},
                 {2, "IN.TEST.B", "Contact", s.A_TO_T("STAMP", 50)},
                 {3, False, ""},
             });

  auto tools = diagram.sheet("TOOLS").in(R10, 1);
  diagram.enumeration({"TOOLS.QT_MODE_Enum", {"Off", at(4, "On")}, "none"});
  tools.pin("MODE_OUT",
            tools.I_NAME("MODE", tunable(1, 1, 4).tool("QT_MODE").enumeration("TOOLS.QT_MODE_Enum").writeLevel(3)));
  tools.A_NAME("GAIN", tunable(0.1f, -2.5, 20).readLevel(2));
  // The index picks the setting itself and not the block's output, so the function writes
  // TOOLS.LAMP.IN.
  diagram.momentaryFunction({"Test_Lamp", "TOOLS.LAMP", tools.B_NAME("LAMP", tunable(false))["IN"]});
}

}  // namespace kest::application
