// The application's side of the Modbus master that polls the load-control device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kest::field {

// The master task runs only between the passes, and stores a reply without waiting, so a pass never sees half of one.
class LoadControlLink {
 public:
  static constexpr size_t kMaster = 0;  // its instance index

  struct Supervision {
    bool& L_ERR_1_1;     // the link has failed
    bool& E_ERR_1_1;     // some other error since the last reset
    int32_t& E_NUM_1_1;  // and the code of the last one
    int32_t& elapsedMs;  // the master's clock
    int32_t& timeoutMs;  // for the master
    int32_t& STAT;       // from the master: the status of its last row
    float& Timer1;       // grows while the master makes no progress
    int32_t& Last_Looper1;
    float TIMEOUT_1;  // s
    bool reset;
    int32_t periodMs;
  };

  struct Exchange {
    std::span<float> AR_V_1;
    bool ignored;  // the received registers are not to be used
    std::span<const float> scales;
    std::span<const float> fallbacks;  // the values while they are not
    std::span<const float> commands;
  };

  explicit LoadControlLink(const uint32_t& looper) : looper_(looper) {}

  void supervise(const Supervision& b) const;
  void exchange(const Exchange& b);

  std::array<int16_t, 76> _AR_IFACE_VRSK2_TCP_LINK_4450{};
  std::array<int16_t, 2> _AW_IFACE_VRSK2_TCP_LINK_4450{};

 private:
  const uint32_t& looper_;
};

}  // namespace kest::field
