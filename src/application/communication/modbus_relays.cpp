// The relays that a Modbus master commands. A latch outlasts the loss of every link, and on wins over off.
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

struct RelayCommands {
  int relay;
  int on;
  int off;
  int energise;
};

constexpr RelayCommands kRelays[] = {{2, 43, 44, 75}, {3, 45, 46, 76}, {4, 47, 48, 77}, {5, 49, 50, 78},
                                     {6, 51, 52, 79}, {7, 53, 54, 80}, {8, 94, 95, 96}};

}  // namespace

void modbusRelays(Diagram& diagram) {
  auto relays = diagram.sheet("MOD_RELAY");
  const Bool everyRelay = "BO_MUX.SEL_STATES.LIST_36";  // coil 41

  for (const auto& [n, on, off, energise] : kRelays) {
    auto latch = relays.in(R80, n <= 7 ? 20 : 21);
    auto latched =
        latch.LATCH(fmt("RELAY_{}", n), {.set = latch.OR(fmt("RLY{}_ON", n), {modbusCommand(on), tunable(false)}),
                                         .reset = latch.OR(fmt("RLY{}_OFF", n), {modbusCommand(off), tunable(false)})});
    relays.in(R80, n <= 6 ? 20 : 21)
        .OR(fmt("RELAY{}_ON", n), {modbusCommand(energise), tunable(false), latched, everyRelay});
  }

  diagram.sheet("MOD_LNK_STAT").in(R80, 20).OR("RST_MODBUS", {"RESET.RST.ONE_SHOT", "SIO1.DLY_RST_MD.DELAY"});
}

}  // namespace kest::application
