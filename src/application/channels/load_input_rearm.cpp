// Resets a generator-load input that failed while the breakers were changing, once the two agree again.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kGeneratorLoadFunction = 5;
constexpr const char* kComparators[] = {"CP01", "CP02", "CP03", "CP06", "CP04", "CP05", "CP07", "CP08"};  // by channel

}  // namespace

void loadInputRearm(Diagram& diagram) {
  auto timing = diagram.sheet("ANIN_LOGIC").in(R160, 12);
  auto channels = timing.sheet("ANIM_LOGIC");
  const Bool failed = "AI_MUX.KWLOAD_PV_FLT.B_NAME";

  auto agree = channels.XNOR("BRKERS", "BI_MUX.GEN_BRKR_CONT.B_NAME", "IFACE_IN_SPEED.UTIL_TIE.B_NAME");
  auto settled = timing.DELAY("BRKER_CLO", agree, {.on = tunable(0.5f, 0, 10), .off = 1.0f});
  auto due = timing.AND("PLS_RSTKW", {failed, timing.ONE_SHOT("SH_BREAKER", settled, {.length = 1.0f})});
  auto reset = timing.ONE_SHOT("RST_KWF", due, {.length = 3.0f});

  int k = 0;
  for (const char* comparator : kComparators) {
    auto channel = channels.in(R160, ++k <= 4 ? 12 : 13);
    auto measuresLoad =
        channel.I_COMPARE(comparator, fmt("CNFG_AI.AI_{02}.FUNCT_INT_OUT", k), kGeneratorLoadFunction).EQ;
    channel.AND(fmt("AND_AI{02}", k), {measuresLoad, reset});
  }

  // For tools: the failure is new, or cannot be put down to the breakers.
  auto indication = timing.in(R160, 13);
  auto credible =
      indication.OR("OR_AUTH", {indication.ONE_SHOT("SH_FLT", failed, {.length = 1.0f}),
                                indication.DELAY("DLY_GEN_ON", agree, {.on = tunable(3.0f, 0, 10), .off = 1.0f})});
  indication.AND("FLT_KW", {failed, credible});
}

}  // namespace kest::application
