/*
 * Describes this application's Modbus ports to the general Modbus layer, by joining the generated
 * handle tables to the images in the field links. bindDevices points the platform's device rows
 * into the value memory; start then hands over the listener, the slaves and the master in that
 * order. The Modbus layer asks back through the private Controller base for the state of the
 * application and of the pair.
 */
#include "module/modbus_service.h"

#include "generated/handles.h"

namespace kest::module {
namespace {

using namespace generated;

// The diagrams list the plant's ports 1 to 3, and then the simulator's.
constexpr uint32_t kPlantPorts = 3;

// Where the load-control device keeps its measurements and its commands.
constexpr uint16_t kMeasurementsAddress = 50000;
constexpr uint16_t kCommandsAddress = 47643;

// Row 0 becomes instance 1. One write-enable handle per row governs both coils and registers, so
// the two cannot be enabled apart.
modbus::ModbusSlaveInstance slave(uint32_t row, const field::SlaveImages& images) {
  return {.index = row + 1,
          .port = modbusSlaveDevices[row],
          .address = modbusSlaveAddresses[row],
          .mode = modbusSlaveModes[row],
          .timeout = modbusSlaveTimeouts[row],
          .coils = {images.coils},
          .discreteInputs = {images.discreteInputs},
          .inputRegisters = {images.inputRegisters},
          .holdingRegisters = {images.holdingRegisters},
          .coilWriteEnable = modbusSlaveWriteEnables[row],
          .registerWriteEnable = modbusSlaveWriteEnables[row],
          .errorCount = modbusSlaveErrorCounts[row],
          .transactionCount = modbusSlaveTransactionCounts[row],
          .exception = modbusSlaveLastErrors[row]};
}

// arrayIndex keeps its default of 0, so a request starts at the beginning of its image. Both
// requests share one status value, one unit and one time-out.
modbus::ModbusRequestEntry loadControlRequest(modbus::Function function, uint16_t start, size_t count) {
  return {.transfer = {.function = function, .start = start, .count = count},
          .slaveAddress = loadControlUnit,
          .timeoutMs = loadControlTimeoutMs,
          .ipOctets = loadControlIpOctets,
          .errorValue = loadControlStatus};
}

modbus::ModbusMasterInstance loadControlMaster(field::LoadControlLink& link) {
  // These must be references: the images refer to the link's own arrays, and local copies would be
  // gone when the function returns.
  auto& measurements = link._AR_IFACE_VRSK2_TCP_LINK_4450;
  auto& commands = link._AW_IFACE_VRSK2_TCP_LINK_4450;
  return {
      .index = field::LoadControlLink::kMaster,
      .port = IFACE_VRSK2_TCP_P_TCP_P,
      .mode = IFACE_VRSK2_TCP_LINK_ASCII_RTU,
      .images = {.registerTarget = measurements, .registerSource = commands},
      .requests = {loadControlRequest(modbus::Function::ReadInputRegisters, kMeasurementsAddress, measurements.size()),
                   loadControlRequest(modbus::Function::WriteRegisters, kCommandsAddress, commands.size())},
      .elapsedMs = loadControlElapsedMs,
      .scanPeriodMs = loadControlScanPeriodMs};
}

}  // namespace

// modbus_ is declared last and therefore built last: it receives *this as its Controller, and the
// overrides use the references set before it.
ModbusService::ModbusService(platform::Platform& platform, ValueMemory& values, const executive::SystemState& state,
                             redundancy::Pair& pair, field::ModbusLinks& links)
    : platform_(platform),
      values_(values),
      state_(state),
      pair_(pair),
      links_(links),
      modbus_({platform, *this, values}, links.ModbusLooper) {}

void ModbusService::bindDevices() {
  const auto bind = [this](int device, Handle<bool> fault, std::optional<Handle<int32_t>> status = {}) {
    platform::DeviceTableEntry& row = platform_.devices.devtab[device];
    row.fault = &values_[fault];
    // Devices bound without a status handle keep the status pointer they had. The rows hold plain
    // addresses, so the value memory has to outlive their use.
    if (status) row.status = &values_[*status];
  };
  bind(platform::kComm1Device, CNFG_SIO_COMM1_PORT_FAULT, CNFG_SIO_COMM1_PORT_P_STATUS);
  bind(platform::kTcp1Device, CNFG_ETHER_NETADDR_1_FAULT, CNFG_ETHER_NETADDR_1_P_STATUS);
  bind(platform::kTcp2Device, CNFG_ETHER_NETADDR_2_FAULT, CNFG_ETHER_NETADDR_2_P_STATUS);
  bind(platform::kSynchroniserDevice, IFACE_VRSK2_TCP_P_FAULT, IFACE_VRSK2_TCP_P_P_STATUS);
  bind(platform::kUdp5001Device, CNFG_ETHER_PORT_5001_FAULT);
  bind(platform::kUdp5002Device, CNFG_ETHER_PORT_5002_FAULT);
  bind(platform::kSimulatorDevice, SIM_PORT5005_TO_SIM_FAULT);
}

void ModbusService::start() {
  modbus_.startListener();
  for (uint32_t row = 0; row < modbusSlaveDevices.size(); ++row) {
    // Rows 0 to 2 serve the same plant images, so the three ports show the same data; row 3 serves
    // the simulator's.
    modbus_.modbus(slave(row, row < kPlantPorts ? links_.plant : links_.simulator));
  }
  modbus_.modmstr(loadControlMaster(links_.loadControl));
}

}  // namespace kest::module
