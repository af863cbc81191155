#include "modbus/modbus.h"

#include <new>
#include <utility>

namespace kest::modbus {
namespace {

using platform::TaskId;

constexpr uint32_t kMaxInstances = 200;

constexpr uint32_t kListenerStackBytes = 8192;
constexpr uint32_t kSlaveStackBytes = 4096;
constexpr uint32_t kMasterStackBytes = 8192;
constexpr int kListenerPriority = 40;
constexpr int kInstancePriority = 39;
constexpr int32_t kPauseAfterSpawnMs = 20;

}  // namespace

template <class Instance, class... Arguments>
Instance* Modbus::create(std::vector<std::unique_ptr<Instance>>& list, std::string_view kind, uint32_t index,
                         Arguments&&... arguments) {
  const auto refuse = [this](std::string_view text) {
    context_.platform.events.SendAppEvent(platform::AppEventCode::Error, text);
    return nullptr;
  };
  if (index >= kMaxInstances) {
    return refuse(platform::HVIO_sprintf("Modbus %s exceeded %d port instances", kind, kMaxInstances));
  }
  std::unique_ptr<Instance> instance(new (std::nothrow)
                                         Instance(context_, connections_, std::forward<Arguments>(arguments)...));
  if (!instance) return refuse(platform::HVIO_sprintf("Modbus %s could not allocate memory", kind));
  return list.emplace_back(std::move(instance)).get();
}

void Modbus::startListener() {
  _scan_tcpPid = context_.platform.os.HVOS_CreateProcess([this] { listener_.scan_tcp(); }, kListenerStackBytes,
                                                         kListenerPriority, "scan_tcp");
}

void Modbus::modbus(const ModbusSlaveInstance& instance) {
  Slave* slave = create(slaves_, "Slave", instance.index, instance);
  if (slave == nullptr) return;
  listener_.addSlave(instance.port, instance.address);
  _modSPid.push_back(context_.platform.os.HVOS_CreateProcess([slave] { slave->do_modbus(); }, kSlaveStackBytes,
                                                             kInstancePriority, "do_modbus"));
  context_.sleep(kPauseAfterSpawnMs);
}

void Modbus::modmstr(ModbusMasterInstance instance) {
  if (instance.requests.empty()) return;
  const uint32_t index = instance.index;
  Master* master = create(masters_, "Master", index, loopers_, std::move(instance));
  if (master == nullptr) return;
  _modMPid.push_back(context_.platform.os.HVOS_CreateProcess([master] { master->do_modmstr(); }, kMasterStackBytes,
                                                             kInstancePriority, "do_modmstr"));
  context_.sleep(kPauseAfterSpawnMs);
}

void Modbus::stopListener() {
  context_.platform.os.HVOS_KillProcess(std::exchange(_scan_tcpPid, TaskId::None));
  listener_.closeSockets();
}

void Modbus::stopSlavesAndMasters() {
  for (const TaskId task : std::exchange(_modSPid, {})) context_.platform.os.HVOS_KillProcess(task);
  for (const TaskId task : std::exchange(_modMPid, {})) context_.platform.os.HVOS_KillProcess(task);
}

}  // namespace kest::modbus
