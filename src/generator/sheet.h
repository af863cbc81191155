// A sheet or compound instance, with a rate group and task: the place where blocks are put. One member for each kind.
#pragma once

#include "generator/block.h"
#include "generator/parameters.h"

namespace kest::generator {

inline constexpr RateGroup R10 = RateGroup::R10, R20 = RateGroup::R20, R40 = RateGroup::R40, R80 = RateGroup::R80,
                           R160 = RateGroup::R160;

// A statement returns the output that is named like its kind; `output["R_TIME"]` names any other field of the block.
// A tunable in a list of inputs becomes the field IN_k. The rules are in blocks/.
class Sheet {
 public:
  Sheet(Model& model, std::string path) : model_(&model), path_(std::move(path)) {}

  // The same sheet in another task. Unit delays and external values need no task.
  Sheet in(RateGroup group, int task = 0) const;
  // The same sheet, for blocks that are skipped while the flag is false.
  Sheet when(const Bool& flag) const;
  // Another sheet, in the same task and under the same flag.
  Sheet sheet(std::string name) const;

  // The full name of BLOCK.FIELD on this sheet.
  std::string operator[](std::string_view local) const;
  const std::string& path() const { return path_; }

  // A further name on this sheet for a value: a compound's pin, or a tool name.
  void pin(Name name, const AnyInput& wire) const;
  void pin(Name name, const std::string& target) const;

  // Begins a native block, or one of a kind of its own.
  Block block(Name name) const;

  // Copies. A tunable becomes the field IN.
  Bool B_NAME(Name name, const Bool& in) const;
  Real A_NAME(Name name, const Real& in) const;
  Int I_NAME(Name name, const Int& in) const;
  Time T_NAME(Name name, const Time& in) const;
  Text S_NAME(Name name, const Text& in) const;

  // Logic.
  Bool NOT(Name name, const Bool& in) const;
  Bool AND(Name name, const Bools& inputs) const;
  Bool OR(Name name, const Bools& inputs) const;
  Bool NAND(Name name, const Bools& inputs) const;
  Bool NOR(Name name, const Bools& inputs) const;
  Bool XOR(Name name, const Bool& a, const Bool& b) const;
  Bool XNOR(Name name, const Bool& a, const Bool& b) const;

  // Switches. A tunable control becomes the field CTRL.
  Bool B_SW(Name name, const Bool& control, const Positions<bool>& positions) const;
  Real A_SW(Name name, const Bool& control, const Positions<float>& positions) const;
  Int I_SW(Name name, const Bool& control, const Positions<int32_t>& positions) const;
  Time T_SW(Name name, const Bool& control, const Positions<HVTime>& positions) const;
  Text S_SW(Name name, const Bool& control, const Positions<TextSlot>& positions) const;
  // NC is written first: with `ownOutput` as the second input, NO follows the first and NC holds while switched.
  ChangeoverOutputs<bool> B_SW_REV(Name name, const Bool& control, const ChangeoverInputs<bool>& inputs) const;
  ChangeoverOutputs<float> A_SW_REV(Name name, const Bool& control, const ChangeoverInputs<float>& inputs) const;

  // Comparators.
  Bool A_COMPARE(Name name, const Real& in, const Threshold& threshold) const;  // and A_EQUAL
  Comparison I_COMPARE(Name name, const Int& in, const Int& reference) const;
  ErrorBandOutputs DB_RAISE_LOWER(Name name, const ErrorBand& band) const;

  // Timers, latches, counters and alarms. A tunable input becomes the field TRIGGER.
  Bool DELAY(Name name, const Bool& in, const Delays& delays) const;
  Bool ONE_SHOT(Name name, const Bool& in, const Pulse& pulse) const;
  Bool LATCH(Name name, const SetReset& inputs) const;    // the set wins
  Bool LATCH_R(Name name, const SetReset& inputs) const;  // the reset wins
  Bool T_FLIPFLOP(Name name, const Bools& inputs, const Toggle& toggle = {}) const;
  Real COUNTER(Name name, const Bool& in, const Counting& counting) const;  // and CMP_OUT
  Bool B_ALARM(Name name, const Bool& in, const Alarm& alarm) const;
  Bool LATCH1(Name name, const Bools& inputs, const FirstOut& firstOut) const;  // and FIRST_ALM, SEL_k, ALM_NO_k...
  // And LOGICAL_OR, HORN, FIRST_ALM, STATE_CNT, and for each event SEL_k, ALM_NO_k and EV_TM_k.
  Bool LATCH_AE(Name name, const EventList& list, const std::vector<Event>& events) const;
  Outputs<bool> MOM_CMD(Name name, const Momentary& commands) const;
  Real ELAP_TIME(Name name, const Bool& enable, const Elapsing& elapsing = {}) const;  // gives OUT_1; field ENBL

  // Arithmetic.
  Real ADD(Name name, const Reals& inputs) const;
  Real MULTIPLY(Name name, const Reals& inputs) const;
  Real SUBTRACT(Name name, const Real& from, const Real& taken) const;
  Real DIVIDE(Name name, const Real& dividend, const Real& divisor) const;
  Real A_MAX(Name name, const Reals& inputs) const;
  Real A_MIN(Name name, const Reals& inputs) const;
  Real ABSOLUTE(Name name, const Real& in) const;
  Real NEGATE(Name name, const Real& in) const;
  Int I_ADD(Name name, const Ints& inputs) const;
  Int I_MULTIPLY(Name name, const Ints& inputs) const;
  Int I_SUBTRACT(Name name, const Int& from, const Int& taken) const;
  Real CALCULATE(Name name, const Real& formula) const;
  FormulaOutputs CALC_N(Name name, const Formulas& formulas) const;

  // Conversions, to OUT_k unless they are named like their kind.
  Outputs<float> I_TO_AN(Name name, const Ints& inputs) const;
  Outputs<int32_t> A_TO_INT(Name name, const Reals& inputs) const;
  Outputs<float> A_HOLD(Name name, const Bool& trigger, const Reals& inputs) const;  // takes them on a rising edge
  Outputs<int32_t> I_HOLD(Name name, const Bool& trigger, const Ints& inputs) const;
  Int DYN_PACK8(Name name, const Bools& inputs) const;                  // I_OUT
  Bools I_TO_BITS(Name name, const Int& in, int channel = 1) const;     // OUT_1_c to OUT_32_c; [0] is OUT_1_c
  Bools WORD_TO_BITS(Name name, const Real& in, BitOrder order) const;  // OUT_1_1 to OUT_16_1; [0] is OUT_1_1
  Real T_TO_AN(Name name, const Time& in) const;
  Time A_TO_T(Name name, const Real& in) const;
  Calendar T_BREAKDOWN(Name name, const Time& in) const;

  // Limits, filters and setpoints. A tunable input becomes the field IN.
  Real A_LIMITER(Name name, const Real& in, const Limits& limits) const;
  Real HSS_BUS(Name name, const Reals& inputs, const Limits& limits) const;  // and SEL_k, LO_LIM_I, HI_LIM_I
  Real LSS_BUS(Name name, const Reals& inputs, const Limits& limits) const;
  Real A_DEADBAND(Name name, const Real& in, const Deadband& deadband) const;
  Real PROP(Name name, const Real& in, const Proportional& law) const;  // gain * (reference - in)
  Real RATE_LIMIT(Name name, const Real& in, const Rates& rates) const;
  Real LAG(Name name, const Real& in, const Real& tunableTau) const;  // LAG_TAU, with a tuning hook; and DERIV
  Real LAG_2(Name name, const Real& in, const Real& tau) const;       // LAG_TAU, live; and DERIV
  Real RUNNING_AVG(Name name, const Real& in, const Averaging& averaging) const;
  Real RAMP(Name name, const Ramp& ramp) const;  // and POS_SEL, P_LIM_k, MOVING_UP, MOVING_DN
  Real SAMP_TUNE(Name name, const Real& setting, const Sampling<float>& sampling = {}) const;  // TUNE; and LIMITED...
  Int SAMP_ITUNE(Name name, const Int& setting, const Sampling<int32_t>& sampling = {}) const;
  Real CURVES_2(Name name, const Real& in, const std::vector<Point>& points) const;  // and LIMIT_ALM, FIRST_X_A
  Real AO_FORCE(Name name, const Real& normal, const Forcing& forcing) const;        // and FRC

  // Selection by number, to the field A_MUX_N_1 and its like. A number with no input keeps the output. Field SEL.
  Bool B_MUX_N(Name name, const Int& selector, const Bools& inputs) const;
  Real A_MUX_N(Name name, const Int& selector, const Reals& inputs) const;
  Int I_MUX_N(Name name, const Int& selector, const Ints& inputs) const;
  Text S_MUX_N(Name name, const Int& selector, const Texts& inputs) const;

  // Selection by flags (SEL_k, IN_k): the last true row wins, and INT_SEL is its number. Field DFLT.
  Real A_MUX_HSS(Name name, const std::vector<Choice<float>>& rows, const Real& otherwise = 0) const;
  Int I_MUX_HSS(Name name, const std::vector<Choice<int32_t>>& rows, const Int& otherwise = 0) const;

  Outputs<bool> B_DEMUX_N(Name name, const Demultiplexing<bool>& table) const;
  Outputs<float> A_DEMUX_N(Name name, const Demultiplexing<float>& table) const;
  Outputs<int32_t> I_DEMUX_N(Name name, const Demultiplexing<int32_t>& table) const;
  Outputs<HVTime> T_DEMUX_N(Name name, const Demultiplexing<HVTime>& table) const;
  Outputs<TextSlot> S_DEMUX_N(Name name, const Demultiplexing<TextSlot>& table) const;

  // Lists, to LIST_k.
  Outputs<bool> B_LIST(Name name, const Bools& inputs, const Listing& listing = {}) const;
  Outputs<float> A_LIST(Name name, const Reals& inputs, const Listing& listing = {}) const;
  Outputs<int32_t> I_LIST(Name name, const Ints& inputs, const Listing& listing = {}) const;
  Outputs<TextSlot> S_LIST(Name name, const Texts& inputs, const Listing& listing = {}) const;

  // Constant texts, by number or by the first true row, whose number is MSG_SEL.
  Text I_TO_STR(Name name, const Int& selector, const std::vector<Case>& cases, const std::string& otherwise) const;
  Text B_TO_STR(Name name, const std::vector<Message>& rows, const std::string& otherwise) const;

  // Controllers, with an output of 0 to 100 %.
  Real PID_2(Name name, const FixedPid& loop) const;
  // And PROC_ERR, CALC_P, CALC_I, CALC_SDR, OPTI_MON, OPTI_STATUS, OPTI_ALARM, OPTI_FAULT.
  Real PID_OPTI(Name name, const TuningPid& loop) const;

  // Unit delays and charts. Their outputs change at the end of the pass.
  Real ZMINUS1(Name name, const Real& in) const;
  Bool ZMINUS1_B(Name name, const Bool& in) const;
  Bool SFC_STEP(Name name, const std::vector<Transition>& transitions, StepStart start = StepStart::Inactive) const;
  Bool B_ACTION(Name name, const Action& action) const;  // and ACT_OUT, E_TIME, R_TIME

 private:
  Model* model_;
  std::string path_;
  RateGroup group_ = RateGroup::None;
  int task_ = 0;
  Expr gate_;
};

}  // namespace kest::generator
