// The named inputs of the block kinds. A comment gives the field that an input becomes when it is a tunable.
#pragma once

#include "generator/input.h"

namespace kest::generator {

inline constexpr float kUnlimited = 1e38f;
inline constexpr float kInstant = 9e20f;  // a rate that reaches any target in one pass

template <class T>
struct Positions {
  Input<T> on = zero<T>();   // NO: while the control is true
  Input<T> off = zero<T>();  // NC
};

template <class T>
struct ChangeoverInputs {
  Input<T> first = zero<T>();   // IN_1: to NC, or to NO while the control is true
  Input<T> second = zero<T>();  // IN_2: to the other output
};

template <class T>
struct ChangeoverOutputs {
  Input<T> NC;
  Input<T> NO;
};

struct Threshold {
  Real atLeast;         // IN_2
  Real hysteresis = 0;  // HYSTER: above 0 it sets that much later, below 0 it clears that much later
};

struct Comparison {
  Bool EQ;
  Bool GT;
  Bool LT;
};

struct ErrorBand {
  Bool enable;
  Real first;  // RAISE_VAL while it is more than `band` above the second, LOWER_VAL while it is that far below
  Real second;
  Real band;       // DB_1
  Real outerBand;  // DB_2: EXCD_DB_2 beyond it
};

struct ErrorBandOutputs {
  Bool RAISE_VAL;
  Bool LOWER_VAL;
  Bool EXCD_DB_2;
};

struct SetReset {
  Bool set;    // TRIGGER
  Bool reset;  // RST
};

struct Toggle {
  Bool reset = False;  // RST
};

struct Delays {
  Real on = 0;   // DLY_TIME, seconds
  Real off = 0;  // NEG_DTIME, seconds
};

struct Pulse {
  Real length;         // DLY_TIME, seconds
  Bool reset = False;  // RST
};

struct Counting {
  Bool reset = False;  // RST: its rising edge loads the preset
  Real compare;        // IN_1
  Real preset = 0;     // RST_IN
  Real step = 1;       // INCR
};

struct Alarm {
  Bool reset;               // RST
  Bool overridden = False;  // OVRD
  Real delay = 0;           // DLY_TIME, seconds
};

struct FirstOut {
  Bool reset;            // RST
  Bool inhibit = False;  // OVRD
  bool holds = false;    // HORN and FIRST_ALM stay until the reset, and are not cleared in each pass
};

// A row of an event list.
struct Event {
  int number;  // from 1, with no gaps
  Bool cause;
  std::string text;
  std::optional<Time> time;  // stamps it in place of the list's clock
};

struct EventList {
  int number;  // by which tools ask for the list
  Time clock;
  Bool reset;                  // RST: while true, events whose cause has gone are removed
  Bool acknowledge = False;    // ACK: silences HORN
  Bool firstOutReset = False;  // FA_RST
  Bool overridden = False;     // OVRD: nothing latches, and a reset removes everything
  bool logged = true;          // in the event log
};

struct Momentary {
  float seconds;
  int count = 1;          // IN_1 to IN_count
  std::string tool;       // their tool names, with "{}" for the number
  Inputs<bool> settings;  // in place of count and tool, where the inputs differ
};

struct Elapsing {
  Bool reset = False;   // RST
  Real resetValue = 0;  // RST_VAL
  bool inHours = false;
};

struct Action {
  Bools on;           // IN_k: active while any of them is true
  Bools unless;       // RST_k
  Int qualifier = 1;  // ACT_Q: a blocks::Qualifier
  Real time = 0;      // D_TIME, seconds
};

// The qualifiers of a step action.
inline constexpr int kStored = 2, kTimeLimited = 3, kDelayed = 4, kPulse = 5, kStoredDelayed = 6, kDelayedStored = 7,
                     kStoredLimited = 8;

struct Transition {
  Bool condition;
  std::string target;  // a step of the same sheet
};

enum class StepStart { Inactive, Initial };
inline constexpr StepStart kInitialStep = StepStart::Initial;

struct Limits {
  Real low;   // LO_LIM
  Real high;  // HI_LIM
};

struct Deadband {
  Real band;           // DB
  Real reference = 0;  // REF: the output is this, kept within the band about the input
};

struct Proportional {
  Real gain;       // GAIN
  Real reference;  // SP
  Real whenOff = 0;
};

struct Rates {
  Real up;                   // RATE_UP, per second
  std::optional<Real> down;  // RATE_DN; the same as `up` when left out
};

struct Averaging {
  int window;
  Int everyNthPass = 1;  // LOG_RATE
  Bool reset = False;    // RST
};

// A row of a table that selects by flags. Write at(k, flag) to give the row the number k.
template <class T>
struct Choice {
  Bool when;
  Input<T> value;
};

struct Ramp {
  std::vector<Choice<float>> positions;  // P_SEL_k, P_SP_k: the first true one gives the target
  std::vector<Choice<float>> rates;      // R_SEL_k, R_SP_k: the first true one gives the rate per second
  Real rate = kInstant;                  // DFLT_RATE
  Real initial = 0;
  Real whenOff = 0;
  bool clearsWhenOff = false;  // the state too becomes `whenOff`
};

template <class T>
inline constexpr T kNoSampleLimit = kUnlimited;
template <>
inline constexpr int32_t kNoSampleLimit<int32_t> = 10'000'000;

template <class T>
struct Sampling {
  Bool sample = False;                // SAMPLE: its rising edge takes `value` into TUNE
  Input<T> value = 0;                 // SAMP_IN
  Input<T> low = -kNoSampleLimit<T>;  // LO_LIM
  Input<T> high = kNoSampleLimit<T>;  // HI_LIM
  Bool entryEnabled = False;          // ENBL_ENTER
};

struct Point {
  Real x;  // X_k
  Real y;  // Y_k
};

struct Forcing {
  Bool when;
  Real value;
  Real rate;  // RATE, per second, of the return to the normal value
};

template <class T>
struct Route {
  Int to;          // SEL_k
  Input<T> value;  // IN_k
};

struct PidGains {
  Real p;    // P_GAIN
  Real i;    // I_GAIN: repeats per second
  Real sdr;  // SDR: the speed-derivative ratio
};

inline constexpr int kNoSelect = 0, kLowSelect = 1, kHighSelect = 2;

// The select bus on which a PID's output competes. One that is alone is given its own last output.
struct PidBus {
  Real value;                   // what the integrator follows
  Bool selected = True;         // the bus has chosen this PID
  Real threshold = kUnlimited;  // THRESH: the error beyond which a PID that is not selected leaves the bus
  Int mode = kNoSelect;         // LSS_HSS: it leaves a low select for 101, and a high select for -1
};

struct FixedPid {
  Real process;
  Real setpoint;
  PidGains gains;
  PidBus bus;
  Bool rateForm = False;  // the gain is scaled by the period, and the integrator moves with the bus
};

struct PidTuning {
  Bool enable = False;
  Real processLimit = 0;    // PRC_MV_LMT
  Real outputLimit = 0;     // OUT_MV_LMT
  Real droopLimit = 0;      // DRP_MV_LMT
  Real droopReference = 0;  // DRP_REF
  Real responseTime = 5;    // RESP_TM_LMT, s
  Int structure = 3;        // P_PI_PID
  Real fastSlow = 50;       // FAST_SLOW
  Int processType = 1;      // PROC_TYPE
};

struct TuningPid {
  Real process;
  Real setpoint;
  Real droop = 0;  // subtracted from the error
  PidGains gains;
  PidBus bus;
  Bool clear = False;  // CLR_STATE: a rising edge restarts the output from the bus
  PidTuning tuning;
};

template <class T>
struct Demultiplexing {
  int outputs;
  std::vector<Route<T>> routes;  // a later one overwrites an earlier one
  Input<T> idle = zero<T>();     // DFLT: of an output to which nothing is routed
  Inputs<T> defaults;            // DFLT_k: in place of `idle` for single outputs
};

struct Listing {
  Bool enable = True;  // B_ENABLE
};

// A row of a table of texts. Write at(k, flag) to give the row the number k.
struct Message {
  Bool when;
  std::string text;
};

// A case of I_TO_STR. Write at(k, "text") to give it the number k.
struct Case {
  Case(const char* given) : text(given) {}
  Case(std::string given) : text(std::move(given)) {}
  template <class Entry>
  Case(const Numbered<Entry>& numbered) : number(numbered.number), text(numbered.entry) {}

  int number = 0;
  std::string text;
};

// All formulas are worked out before any output changes, so previous() of an output is that of the last pass.
struct Formulas {
  Reals reals;  // A_OUT_k
  Bools bools;  // B_OUT_k
  Ints ints;    // I_OUT_k
};

struct FormulaOutputs {
  Outputs<float> A_OUT;
  Outputs<bool> B_OUT;
  Outputs<int32_t> I_OUT;
};

struct Calendar {
  Real YEAR, MONTH, DAY, HOUR, MIN, SEC, MICROSEC;
};

enum class BitOrder { LeastFirst, MostFirst };

}  // namespace kest::generator
