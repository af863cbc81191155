// The board's CAN controllers, each on a bus of its own, behind the driver interface that the module calls.
#pragma once

#include "host/can/can_controller.h"

namespace kest::host {

// Outlives the modules that use it. Controller 0 is on CAN network 1, and controller 2 on network 3.
class CanBoard final : public platform::CanDriver {
 public:
  static constexpr int kControllerCount = platform::kCanRegisterBases.size();

  CanBus& bus(int controller) { return channels_.at(controller).bus; }
  CanController& controller(int controller) { return channels_.at(controller).controller; }

  // Moves the frames of every bus. Call it at interrupt level every 5 ms, before the module's clock hook.
  void tick();

  // Here the transceivers are always on, and the lamps never.
  void HVCan4Enable() override {}
  void HVCanLed1Off() override {}
  void HVCanLed2Off() override {}

  void MSCANInit(std::span<platform::CanControllerConfig> controllers) override { configs_ = controllers; }
  void MSCANShutdown() override;
  int MSCANOpenController(int controller) override;
  int MSCANCloseController(int controller) override;
  void MSCANTxRequest(int number, const platform::MscanBuffer& frame) override { controller(number).request(frame); }
  void MSCANConnect(int number) override { controller(number).connect(true); }
  void MSCANDisconnect(int number) override { controller(number).connect(false); }
  void MSCANintEnable(int number) override { controller(number).enableInterrupts(true); }
  void MSCANintDisable(int number) override { controller(number).enableInterrupts(false); }
  uint8_t readRegister(uint32_t address) override;

 private:
  struct Channel {
    CanBus bus;
    CanController controller{bus};
  };

  bool hasRecord(int controller) const;

  std::array<Channel, kControllerCount> channels_;
  std::span<platform::CanControllerConfig> configs_;
};

}  // namespace kest::host
