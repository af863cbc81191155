// The intake of a multiplexed message on CAN network 3, and the way from its integers to engineering values.
#include "application/patterns/multiplexed_message.h"

#include "values/convert.h"

namespace kest::application {

// One reader block takes the message and holds its three integers as state. A field block for each
// integer then gives the value that callers see, or layout.whenTimedOut after a timeout.
MultiplexedMessage receiveMessage(Diagram& diagram, const Sheet& device, const MessageLayout& layout, Where call) {
  const CalledFrom scope(call);
  Block reader = device.block(layout.reader);
  reader.in<int32_t>("receivePdo", layout.receivePdo);
  // Rounding matters because a period such as 0.04 s has no exact binary value, and truncation
  // could lose a millisecond.
  reader.in<int32_t>("periodMs", saturateRounded(reader.periodSeconds() * 1000));
  auto arrived = reader.out<bool>("NEW_DATA");
  reader.out<int32_t>("OLD_DATA");
  reader.out<float>("DATA_RATE");
  auto timedOut = reader.out<bool>("MSG_TO");
  // The field blocks get this state, while callers and the diagram get the MSG_TO output.
  auto justTimedOut = reader.state<bool>("justTimedOut");
  auto multiplex = reader.state<int32_t>("multiplex");
  auto first = reader.state<int32_t>("first");
  auto second = reader.state<int32_t>("second");
  reader.calls("field->can.network3.pdoReader", "field/field.h");
  diagram.publish(layout.reader + "_MSG_TO", timedOut);
  diagram.publish(layout.reader + "_CAN_ID_OUT", reader.external<int32_t>("CAN_ID_OUT"));

  const auto field = [&](const char* name, const Int& raw, int bytes, Where at = Where::caller()) {
    const CalledFrom fieldScope(at);
    Block block = device.block(layout.prefix + name);
    block.in("arrived", arrived);
    block.in("justTimedOut", justTimedOut);
    block.in("raw", raw);
    block.in<int32_t>("bytes", bytes);
    block.in("DEF_IOUT", layout.whenTimedOut);
    auto value = block.out<int32_t>("IOUT");
    block.out<bool>("NOT_SUP");
    block.out<bool>("ERROR");
    block.calls("blocks::messageField", "blocks/multiplexed_message.h");
    return value;
  };
  // The multiplex number takes one byte and the first integer two. A secondBytes other than 2
  // selects the four-byte name, so only 2 and 4 give a name that fits the width.
  return {field("MUX_ID", multiplex, 1), field("DATA_BYTE12", first, 2),
          field(layout.secondBytes == 2 ? "DATA_BYTE34" : "DATA_BYTE3456", second, layout.secondBytes), timedOut};
}

// The multiplex number goes in beside both integers, so that the function can tell which
// quantities a message carries. A timeout reaches it as the reset input.
Outputs<int32_t> keepQuantities(const Sheet& compound, const std::string& function, int count,
                                const MultiplexedMessage& message, Where call) {
  const CalledFrom scope(call);
  Block block = compound.block("_C_FUNC");
  block.in("multiplex", message.multiplex);
  block.in("first", message.first);
  block.in("second", message.second);
  block.in("reset", message.timedOut);
  block.external<float>("A_OUT_1");
  auto quantities = block.outs<int32_t>("I_OUT", count);
  block.out<bool>("B_OUT_1");
  block.calls(function, "blocks/multiplexed_message.h");
  return quantities;
}

Real scaleQuantity(const Sheet& device, const std::string& converted, const std::string& scaled, const Int& quantity,
                   float scale, Where call) {
  const CalledFrom scope(call);
  // The integer becomes a real before it is multiplied, which keeps the fraction: 4157 with a
  // scale of 0.1 gives 415.7.
  return device.MULTIPLY(scaled, {device.I_TO_AN(converted, {quantity}), scale});
}

void scalePowerFactor(const Sheet& device, const Real& unsignedCount, Where call) {
  const CalledFrom scope(call);
  // The count arrives as 0 to 65535, so its upper half stands for negative numbers. For example,
  // 64586 is at least 32768, becomes 64586 - 65536 = -950, and gives an ABS_PF of 0.95 with
  // GT_EQ_PF true. A count of 950 gives the same ABS_PF with GT_EQ_PF false.
  auto high = device.A_COMPARE("PF_NEG", unsignedCount, {.atLeast = 32768});
  auto negative = device.OR("GT_EQ_PF", {high, high["A_EQUAL"]});
  auto count = device.A_SW("PWR_FACTOR", negative,
                           {.on = device.SUBTRACT("NEG_PF", unsignedCount, 65536), .off = unsignedCount});
  device.ABSOLUTE("ABS_PF", device.MULTIPLY("MPLY_PF", {count, 0.001f}));
}

}  // namespace kest::application
