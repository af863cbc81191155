/*
 * Builds a flat table through which a caller reads and drives the plant by name, without knowing
 * IoBoard. Each entry binds a getter, and for an input a setter, to the board's address, so values
 * are fetched at the call and not when the table is made. Inputs come first, then outputs.
 */
#include "host/board/board_signals.h"

#include <limits>

#include "drivers/analog_inputs.h"

namespace kest::host {
namespace {

// What the converter's signed word reaches, rounded inwards: a current beyond would read as the end of the range.
constexpr float kLowestCurrentMa = -1.13f;
constexpr float kHighestCurrentMa = 26.13f;
// A new middle or slope whose range no longer covers these currents stops the build.
static_assert(drivers::kAnalogInMiddleMa + std::numeric_limits<int16_t>::min() * drivers::kAnalogInSlope <=
                  kLowestCurrentMa &&
              drivers::kAnalogInMiddleMa + std::numeric_limits<int16_t>::max() * drivers::kAnalogInSlope >=
                  kHighestCurrentMa);
// Well beyond what the board measures.
constexpr float kMaxFrequencyHz = 1e6f;

// Names count from 1 and the board from 0: contact index 0 becomes "board.contact.1".
std::string numbered(std::string_view family, int index) {
  return "board." + std::string(family) + "." + std::to_string(index + 1);
}

}  // namespace

std::vector<BoardSignal> signalsOf(IoBoard& board) {
  using enum ValueType;
  using std::bind_front;
  std::vector<BoardSignal> signals;

  for (int k = 0; k < drivers::kContacts; ++k) {
    // The float interface converts both ways: a closed contact reads 1, and setting a value other
    // than 0 closes it. The default limits of 0 and 1 already fit.
    signals.push_back({numbered("contact", k), Bool, bind_front(&IoBoard::contact, &board, k),
                       bind_front(&IoBoard::setContact, &board, k)});
  }
  for (int k = 0; k < drivers::kAnalogInputs; ++k) {
    signals.push_back({numbered("analog_in", k), Real, bind_front(&IoBoard::analogIn, &board, k),
                       bind_front(&IoBoard::setAnalogIn, &board, k), kLowestCurrentMa, kHighestCurrentMa});
  }
  for (int k = 0; k < drivers::kSpeedChannels; ++k) {
    signals.push_back({numbered("probe", k), Real, bind_front(&IoBoard::probe, &board, k),
                       bind_front(&IoBoard::setProbe, &board, k), 0.0f, kMaxFrequencyHz});
  }
  for (const drivers::Key& key : drivers::kKeys) {
    // The key is bound by value, the board by pointer.
    signals.push_back({"board.key." + std::string(key.name), Bool, bind_front(&IoBoard::key, &board, key),
                       bind_front(&IoBoard::setKey, &board, key)});
  }
  signals.push_back({"board.estop", Bool, bind_front(&IoBoard::estop, &board), bind_front(&IoBoard::setEstop, &board)});

  for (int k = 0; k < drivers::kRelays; ++k) {
    // From here on no setter is given, which marks the signals as outputs.
    signals.push_back({numbered("relay", k), Bool, bind_front(&IoBoard::relay, &board, k)});
  }
  for (int k = 0; k < drivers::kAnalogOutputs; ++k) {
    signals.push_back({numbered("analog_out", k), Real, bind_front(&IoBoard::analogOut, &board, k)});
  }
  for (int k = 0; k < drivers::kActuators; ++k) {
    signals.push_back({numbered("actuator", k), Real, bind_front(&IoBoard::actuator, &board, k)});
  }
  return signals;
}

}  // namespace kest::host
