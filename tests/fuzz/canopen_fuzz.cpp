// Frames of any identifier and length to the nodes of both ports, between their passes, ticks, faults and restarts.
// The same bytes also go to the SLCAN parser.
#include <fuzzer/FuzzedDataProvider.h>

#include "canopen/communication_profile.h"
#include "host/can/can_board.h"
#include "support/can_peer.h"
#include "support/rig.h"

namespace kest {
namespace {

// Plays fuzzer bytes against two CANopen nodes on ports 0 and 2 of a simulated board. The entry
// point opens both, then calls step until the input runs out; a step picks a port and one action,
// and afterwards checks what that node has sent. Broken rules end in abort, which the fuzzer
// reports. The rig is shared by all inputs, while the board and nodes are new for each.
struct Port {
  Port(const canopen::Hardware& hardware, host::CanBoard& board, std::span<platform::CanControllerConfig> configs,
       uint8_t number, canopen::PdoCounts pdos)
      : profile(pdos),
        node(hardware, configs[number], {253, pdos.transmit}, profile.objects()),
        peer(board.bus(number)),
        controller(board.controller(number)) {
    // Identity, heartbeat, identifiers and the bus connection are set before CanOpenOpen, the last
    // call.
    node.port.ControllerId = number;
    node.NodeId = 1;
    profile.ProducerHeartbeatTime = 20;
    node.cobIds.assign(profile.IdTable());
    board.MSCANConnect(number);
    node.CanOpenOpen();
  }

  // Declared before node, whose constructor takes its objects.
  canopen::CommunicationProfile profile;
  canopen::CanOpenImage node;
  support::CanPeer peer;
  host::CanController& controller;
};

host::CanFrame anyFrame(FuzzedDataProvider& input) {
  host::CanFrame frame{.length = input.ConsumeIntegralInRange<uint8_t>(0, 15)};
  // One value in 16 of each half-byte makes the frame extended or remote, so plain data frames
  // prevail; 0x11 makes it both.
  const auto kind = input.ConsumeIntegral<uint8_t>();
  frame.extended = kind % 16 == 1;
  frame.remote = kind / 16 == 1;
  frame.id = input.ConsumeIntegralInRange<uint32_t>(0, frame.extended ? 0x1FFFFFFF : 0x7FF);
  input.ConsumeData(frame.data.data(), frame.data.size());
  return frame;
}

void step(FuzzedDataProvider& input, host::CanBoard& board, Port& port) {
  switch (input.ConsumeIntegral<uint8_t>() % 8) {
    case 0: port.controller.setStatus(platform::CanStatus::fromByte(input.ConsumeIntegral<uint8_t>())); break;
    case 1:
      port.node.CanOpenClose();
      if (!port.node.CanOpenOpen()) std::abort();
      break;
    case 2: port.node.CanOpenSendNmtNow(canopen::kSyncCobId, {}, 0); break;
    case 3:
      board.tick();
      port.node.CanOpen();
      port.node.CanOpenProcessTimers();
      port.node.CanOpenSendPdoNow(1, 4);
      break;
    // Four of the eight choices land here, so half of the action values send a frame.
    default: port.peer.send(anyFrame(input));
  }
  // Whatever came in, the node may send standard identifiers and at most 8 data bytes.
  for (const host::CanFrame& sent : port.peer.take()) {
    if (sent.id > 0x7FF || sent.length > 8) std::abort();
  }
}

}  // namespace
}  // namespace kest

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace kest;
  if (const auto frame = host::parseSlcan({reinterpret_cast<const char*>(bytes), size})) {
    if (host::parseSlcan(host::formatSlcan(*frame)) != frame) std::abort();
  }

  static support::Rig rig;
  host::CanBoard board;
  std::array<platform::CanControllerConfig, 3> configs;
  board.MSCANInit(configs);
  const bool master = true;
  const canopen::Hardware hardware{rig.platform(), board, master};
  Port first(hardware, board, configs, 0, {16, 21, 16});
  Port second(hardware, board, configs, 2, {4, 5, 4});

  // ConsumeBool takes a byte on each turn, so the loop ends.
  FuzzedDataProvider input(bytes, size);
  while (input.remaining_bytes() > 0) step(input, board, input.ConsumeBool() ? first : second);
  return 0;
}
