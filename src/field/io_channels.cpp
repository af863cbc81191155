/*
 * Works in two halves joined by stored copies. The gathers read the drivers into the contact,
 * analog input and relay readback arrays, and put out the counts and commands that the last passes
 * left behind. The block methods turn the gathered copies into values for the application and work
 * out the next outputs, with their scaling, limits and latches. A new demand therefore reaches the
 * hardware at the gather after the pass that computed it.
 */
#include "field/io_channels.h"

#include <algorithm>
#include <cmath>

#include "field/limit_latch.h"

namespace kest::field {
namespace {

using drivers::KestActData;

constexpr float kSpanMa = 16.0f;
constexpr float kFullScaleMa = 20.0f;

// A valve may be driven a little beyond its stops, to seat it.
constexpr float kLowestDemand = -10.0f;
constexpr float kHighestDemand = 110.0f;
constexpr float kFullDemand = 100.0f;

// Once an edge is captured, later ones leave the time alone until the caller clears the flag.
void captureFirstEdge(bool edge, HVTime stamp, bool& captured, HVTime& time) {
  if (!edge || captured) return;
  captured = true;
  time = stamp;
}

// Limits that contradict each other switch the output off. Not-a-number gives the upper limit.
float withinCurrentLimits(float current, const AnalogOutputBlock& b) {
  if (b.MIN_CUR > b.MAX_CUR) return 0.0f;
  // MAX_CUR can lower the ceiling but cannot lift it above the low range.
  const float high = std::min(b.MAX_CUR, drivers::kLowRangeMa);
  return current <= high ? std::max({current, b.MIN_CUR, 0.0f}) : high;
}

}  // namespace

IoChannels::IoChannels(drivers::Drivers& drivers) : drivers_(drivers) {
  for (KestActData& data : drivers_.outputs.stKestActData) data.Rategroup = periodMs(RateGroup::R10);
}

void IoChannels::gatherContactsAndCurrents() {
  drivers::DiscreteIo& discrete = drivers_.discrete;
  // The trip contact comes last, so that it is the freshest.
  for (int k = 1; k <= drivers::kContacts; ++k) {
    // Counting from 1 with the remainder moves contact 0 to the end: 1, 2 and so on, then 0.
    const int contact = k % drivers::kContacts;
    contacts_[contact] = {.closed = discrete.ReadBooleanInput(contact),
                          .hasOpened = (discrete.LoEventLatch >> contact & 1) != 0,
                          .hasClosed = (discrete.HiEventLatch >> contact & 1) != 0};
  }

  drivers::CurrentOutputs& outputs = drivers_.outputs;
  for (int channel = drivers::channelOfActuator(0); channel < drivers::kCurrentOutputs; ++channel) {
    outputs.GatherKestSrcRetReadback(channel);
    outputs.WriteKestActOut(channel, outputs.stKestActData[channel].S_actout);
  }
  for (int channel = 0; channel < drivers::kAnalogOutputs; ++channel) {
    outputs.GatherKestSrcRetReadback(channel);
    // The driver call takes channels from 1, while the arrays here count from 0.
    outputs.WriteAnalogOut(channel + 1, analogOutCounts_[channel]);
  }
}

void IoChannels::gatherRelays() {
  for (int relay = 0; relay < drivers::kRelays; ++relay) {
    relayReadbacks_[relay] = drivers_.discrete.ReadBooleanInput(drivers::readbackOfRelay(relay));
    drivers_.discrete.WriteBooleanOutput(relay, relayCommands_[relay]);
  }
}

void IoChannels::gatherAnalogInputs() {
  for (int input = 0; AnalogInput & gathered : analogInputs_) {
    gathered.current = drivers_.analogInputs.ReadKestAnalogIn(input++, gathered.fault);
  }
}

void IoChannels::contact(const ContactBlock& b) {
  const Contact& gathered = contacts_[b.contact];
  b.BI_KEST = gathered.closed;
  b.BI_NOT = !gathered.closed;

  if (b.reset || !b.stamping) {
    b.LO_TSEVENT = b.HI_TSEVENT = false;
    drivers_.discrete.acknowledgeEdges(b.contact);
  }
  // With stamping off both event flags are down, but the two times keep their last values.
  if (!b.stamping) return;
  captureFirstEdge(gathered.hasOpened, drivers_.discrete.DinTimeStampLo[b.contact], b.LO_TSEVENT, b.LO_TIME);
  captureFirstEdge(gathered.hasClosed, drivers_.discrete.DinTimeStampHi[b.contact], b.HI_TSEVENT, b.HI_TIME);
}

void IoChannels::analogInput(const AnalogInputBlock& b) const {
  drivers_.analogInputs.SetKestAnalogInsLoopPower(b.input, b.loopPower);

  const AnalogInput& gathered = analogInputs_[b.input];
  const float current =
      std::max(drivers_.calibration[drivers::cal::analogInput(b.input)].apply(gathered.current), 0.0f);
  // With 0 at 4 mA and 100 at 20 mA the slope is 6.25 and the constant part -25, so 12 mA reads
  // 50. Currents below 4 mA follow the same line: 0 mA reads -25. Gain and offset act on the
  // result.
  const float slope = (b.VAL_20 - b.VAL_4) / kSpanMa;
  b.AI_4_20 = (current * slope + (b.VAL_20 - kFullScaleMa * slope)) * b.gain + b.offset;
  b.FAULT = gathered.fault;

  // The latches watch the loop, so they take the current before any trim.
  LimitLatch{b.HI_LATCH, b.highMs}.pass(current >= b.HI_SP_MA, b.reset, b.LATCH_DLY, RateGroup::R20);
  // An unused input cannot latch low, as a loop without current would at any set point above 0.
  // The high limit still applies to it. A current exactly at the set point counts as too high but
  // not as too low.
  LimitLatch{b.LO_LATCH, b.lowMs}.pass(!b.unused && current < b.LO_SP_MA, b.reset, b.LATCH_DLY, RateGroup::R20);
  b.LATCH_OR = b.HI_LATCH || b.LO_LATCH;
}

// Comes before the new demand, since the readbacks answer an earlier one.
template <class Block>
void IoChannels::superviseReadbacks(int channel, const Block& b) {
  drivers_.outputs.CalcKestSrcRetReadback(channel);
  drivers_.outputs.CheckKestSrcRetReadbackFaults(channel);
  const KestActData& data = drivers_.outputs.stKestActData[channel];
  b.RDBK_SRC = data.FiltSrcRbMa;
  b.RDBK_RET = data.FiltRtnRbMa;
  b.RB_SRC_FLT = data.SourceRbErr;
  b.RB_RET_FLT = data.ReturnRbErr;
}

void IoChannels::analogOutput(const AnalogOutputBlock& b) {
  superviseReadbacks(b.output, b);
  b.DISPLAY = b.signal;

  KestActData& data = drivers_.outputs.stKestActData[b.output];
  data.Shutdown = b.SD;
  // A shutdown goes past the limits, since a MIN_CUR above 0 would otherwise keep current flowing.
  data.MaDemand = b.SD ? 0.0f : withinCurrentLimits(b.gain * b.signal + b.offset, b);
  // This kind of output has no dither, so both fields carry the same demand.
  data.MaDemandwDither = data.MaDemand;

  const float calibrated = drivers_.calibration[drivers::cal::analogOutput(b.output)].apply(data.MaDemand);
  // The trim can carry a demand at the edge of the range beyond it, hence a second clamp before
  // the change to counts.
  analogOutCounts_[b.output] = std::clamp(calibrated, 0.0f, drivers::kLowRangeMa) * drivers::kAnalogOutCountsPerMa;
}

void IoChannels::actuator(const ActuatorBlock& b) {
  const int channel = drivers::channelOfActuator(b.actuator);
  KestActData& data = drivers_.outputs.stKestActData[channel];
  if (!b.started) b.rangeInUse = b.range;
  data.Command = static_cast<uint16_t>(b.rangeInUse);
  superviseReadbacks(channel, b);

  // A demand that is not a number must not open the valve.
  b.ACT_KEST = std::isnan(b.demand) ? 0.0f : std::clamp(b.demand, kLowestDemand, kHighestDemand);
  const float low = std::max(b.atZero, 0.0f);
  const float high = std::min(b.atFull, data.highRange() ? drivers::kHighRangeMa : drivers::kLowRangeMa);
  // With low at 4 and high at 20 mA, gain 1 and no offset, 50 % gives 12 mA. The ends are not hard
  // limits: -10 % gives 2.4 mA and 110 % gives 21.6 mA.
  data.MaDemand = (high - low) / kFullDemand * (b.ACT_KEST * b.gain + b.offset) + low;
  data.SlopeMaBits = data.highRange() ? drivers::kHighRangeCountsPerMa : drivers::kLowRangeCountsPerMa;
  data.Dither = std::max(b.dither, 0.0f);
  data.Shutdown = b.shutdown;
  // Called once demand, slope, dither and shutdown are all in place. The 10 ms gather then writes
  // S_actout from the same record.
  drivers_.outputs.CalcKestActOutput(channel);
}

// The readback was taken before this frame's gather put anything out, so it shows the gather before that.
void IoChannels::relay(const RelayBlock& b) {
  b.READBACK = relayReadbacks_[b.relay];
  b.RDBK_FAULT = b.READBACK != b.lastPutOut;
  // DISPLAY still holds the previous pass's command here, so it must be saved before the next line
  // replaces it. Say the command rises in pass 1: pass 2 compares the old readback with the old
  // command and finds no fault, and pass 3 compares new with new.
  b.lastPutOut = b.DISPLAY;
  b.DISPLAY = relayCommands_[b.relay] = b.command;
}

}  // namespace kest::field
