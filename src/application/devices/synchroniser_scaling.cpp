// The 80 ms side of the Modbus link to the synchroniser: the scales of its registers, the values that ride through a
// short link fault, and the command that restarts the link.
#include "generator/diagram.h"

namespace kest::application {

void synchroniserScaling(Diagram& diagram) {
  auto link = diagram.sheet("IFACE_VRSK2").in(R80, 17);
  const auto reading = [&](int number) { return link[fmt("TCP_LINK.AR_V_1_{}", number)]; };

  // The device gives its scales as powers of ten. Those of current and voltage begin at -1.
  auto exponents = link.A_TO_INT("SCAL_TO_INT", {reading(2), reading(3), reading(4)});
  link.A_NAME("POWER_SCAL", link.A_MUX_N("PWR_MULT", exponents[1], {0.01f, 0.1f, 1, 10, 100}));
  link.A_NAME("VOLT_SCAL", link.A_MUX_N("VOLT_MULT", link.I_ADD("ADD2V", {exponents[2], 2}), {0.1f, 1, 10, 100}));
  link.A_NAME("AMP_SCAL", link.A_MUX_N("AMP_MULT", link.I_ADD("ADD2A", {exponents[3], 2}), {0.1f, 1}));

  auto patience = link.A_NAME("LNKALM_DLY", tunable(5.0f, 0, 10));
  auto lost = link.DELAY("LNKFLT_DLY", link["COMM_FLT.B_NAME"], {.on = patience});
  for (const int number : {12, 49}) link.A_SW(fmt("HOLD{}", number), lost, {.on = 0, .off = reading(number)});

  link.OR("TCP_RSET", {link.MOM_CMD("RSET_VRSK2_LINK", {.seconds = 1}), link.B_NAME("RSET_LINK", tunable(false))});
}

}  // namespace kest::application
