// The blocks of the board's contacts, analog inputs, current outputs and relays, and the gathers that serve them.
//
// No frame touches these channels itself. The master tick gathers at a group's release: it takes the inputs that the
// frame will see, and puts out what the last frame computed. Channels count from 0, and currents are in mA.
#pragma once

#include <array>

#include "drivers/drivers.h"

namespace kest::field {

struct ContactBlock {
  bool& BI_KEST;  // closed
  bool& BI_NOT;
  bool& LO_TSEVENT;  // it has opened since the last reset, first at LO_TIME
  bool& HI_TSEVENT;  // it has closed, first at HI_TIME
  HVTime& LO_TIME;
  HVTime& HI_TIME;
  int32_t contact;
  bool stamping;
  bool reset;
};

struct AnalogInputBlock {
  float& AI_4_20;
  bool& LO_LATCH;
  bool& HI_LATCH;
  bool& LATCH_OR;
  bool& FAULT;
  float& lowMs;
  float& highMs;
  int32_t input;
  float VAL_4;  // the field trim: what 4 mA and 20 mA are to read
  float VAL_20;
  float LATCH_DLY;  // ms
  float LO_SP_MA;
  float HI_SP_MA;
  float gain;
  float offset;
  int32_t loopPower;
  bool unused;
  bool reset;
};

// The readbacks of an output are the filtered currents of its source and return paths, and their faults.
struct AnalogOutputBlock {
  float& DISPLAY;
  float& RDBK_SRC;
  float& RDBK_RET;
  bool& RB_SRC_FLT;
  bool& RB_RET_FLT;
  int32_t output;
  float signal;
  float gain;
  float offset;
  float MIN_CUR;
  float MAX_CUR;
  bool SD;
};

struct ActuatorBlock {
  float& ACT_KEST;  // %
  float& RDBK_SRC;
  float& RDBK_RET;
  bool& RB_SRC_FLT;
  bool& RB_RET_FLT;
  int32_t& rangeInUse;
  int32_t actuator;
  float demand;  // %
  float gain;
  float offset;  // %
  float atZero;
  float atFull;
  float dither;
  int32_t range;
  bool started;  // from now on the range stays
  bool shutdown;
};

struct RelayBlock {
  bool& DISPLAY;  // what the next gather puts out
  bool& READBACK;
  bool& RDBK_FAULT;
  bool& lastPutOut;
  int32_t relay;
  bool command;
};

class IoChannels {
 public:
  explicit IoChannels(drivers::Drivers& drivers);

  // The 10 ms gather, in its order.
  void gatherContactsAndCurrents();
  void gatherRelays();
  // The 20 ms gather.
  void gatherAnalogInputs();

  void contact(const ContactBlock& b);
  void analogInput(const AnalogInputBlock& b) const;
  void analogOutput(const AnalogOutputBlock& b);
  void actuator(const ActuatorBlock& b);
  void relay(const RelayBlock& b);

 private:
  struct Contact {
    bool closed = false;
    bool hasOpened = false;  // by the driver's edge latches
    bool hasClosed = false;
  };

  struct AnalogInput {
    float current = 0.0f;
    bool fault = false;
  };

  template <class Block>
  void superviseReadbacks(int channel, const Block& b);

  drivers::Drivers& drivers_;
  std::array<Contact, drivers::kContacts> contacts_;
  std::array<AnalogInput, drivers::kAnalogInputs> analogInputs_;
  std::array<float, drivers::kAnalogOutputs> analogOutCounts_{};
  std::array<bool, drivers::kRelays> relayCommands_{};
  std::array<bool, drivers::kRelays> relayReadbacks_{};
};

}  // namespace kest::field
