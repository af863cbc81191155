// The addresses of the Ethernet interfaces, the gateway, the time server and the linked devices, and when they apply.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kOpenLevel = 0;
constexpr int kServiceLevel = 2;
constexpr int kConfigureLevel = 3;
constexpr int kOctets = 4;

// An interface's list holds its address, its mask and a gateway.
constexpr int kAddressAndMask = 2 * kOctets;

// The commands of CNFG_ENET1.QT_CONFIRM_IP that follow those of the three interfaces.
constexpr int kConfirmGateway = 4;

// A changed address must not cut a link while the turbine runs.
Sheet whileConfiguring(const Sheet& sheet, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.when("MASTER.IO_LOCK_OR_PWR.B_NAME");
}

// Adds a tunable for each default. `tool` gets their numbers from 1 on; empty, they have no tool name.
void addOctets(Ints& list, const std::vector<int>& defaults, const std::string& tool, int level) {
  int number = 0;
  for (const int octet : defaults) list.push_back(tunable(octet, 0, 255).tool(fmt(tool, ++number)).writeLevel(level));
}

Ints octets(const std::vector<int>& defaults, int level) {
  Ints list;
  addOctets(list, defaults, "QT_IP_ADDR{}", level);
  return list;
}

// Copies the octets to IP_1 and on.
Ints nameOctets(const Sheet& sheet, const Ints& list, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Ints named;
  for (const Int& octet : list) named.push_back(sheet.I_NAME(fmt("IP_{}", named.size() + 1), octet));
  return named;
}

Tunable<int32_t> unitAddress() { return tunable(247, 1, 255).tool("QT_NET_ADDR").writeLevel(kServiceLevel); }

void linkedDevices(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto synchroniser = diagram.sheet("CNFG_COM_VRSK").in(R160, 53);
  Ints settings{unitAddress()};
  addOctets(settings, {192, 168, 1, 3}, "QT_IP_ADDR{}", kServiceLevel);
  auto adopted = whileConfiguring(synchroniser).I_LIST("CONFIG_I", settings);
  synchroniser.I_NAME("SLAV_ADDR", adopted[1]);
  nameOctets(synchroniser, {adopted[2], adopted[3], adopted[4], adopted[5]});
  synchroniser.B_NAME("VRSK2_WRT_ENBL", synchroniser["CONFIG_B.LIST_2"]);

  auto protection = synchroniser.sheet("CNFG_COM_TLMV");
  protection.B_NAME("TLMV_WRT_ENBL", tunable(false).tool("QT_WRT_ENBL").writeLevel(kOpenLevel));
  nameOctets(protection, octets({192, 168, 1, 5}, kServiceLevel));
  protection.I_NAME("SLAV_ADDR", unitAddress());
}

// The gateway is part of the first interface's list.
void firstInterface(const Sheet& enet1, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Ints settings = octets({172, 16, 100, 15, 255, 255, 0, 0}, kConfigureLevel);
  addOctets(settings, {10, 14, 128, 1}, "QT_GW_IP_{}", kConfigureLevel);
  auto adopted = whileConfiguring(enet1).I_LIST("CONFIG_IP", settings);
  for (int k = 1; k <= kAddressAndMask; ++k)
    enet1.in(R160, k < kAddressAndMask ? 53 : 54).I_NAME(fmt("IP_{}", k), adopted[k]);
  for (int k = 1; k <= kOctets; ++k) enet1.I_NAME(fmt("GW_IP_{}", k), adopted[kAddressAndMask + k]);
}

void secondInterface(const Sheet& enet2, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Ints settings = octets({192, 168, 128, 20, 255, 255, 255, 0}, kConfigureLevel);
  addOctets(settings, {0, 0, 0, 0}, "", kOpenLevel);
  auto adopted = whileConfiguring(enet2).I_LIST("CONFIG_IP", settings);
  for (int k = 1; k <= kAddressAndMask; ++k) enet2.I_NAME(fmt("IP_{}", k), adopted[k]);
}

// Here the named octets are the live settings, and the list is what has been adopted.
void thirdInterface(const Sheet& enet3, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto live = nameOctets(enet3, octets({192, 168, 129, 20, 255, 255, 255, 0, 0, 0, 0, 0}, kConfigureLevel));
  whileConfiguring(enet3).I_LIST("CONFIG_IP", live);
}

void timeServer(const Sheet& sntp, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Ints address = octets({10, 14, 128, 1}, kServiceLevel);
  for (int k = 1; k <= kOctets; ++k) sntp.in(R160, k < kOctets ? 54 : 55).I_NAME(fmt("IP_{}", k), address[k - 1]);
}

// The time server may be set at any time, so its command is not in the list.
Outputs<bool> confirmations(const Sheet& enet1, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Bools commands;
  for (const char* tool :
       {"QT_CONFIRM_IP_1", "QT_CONFIRM_IP_2", "QT_CONFIRM_IP_3", "QT_CONFIRM_GATEWAY", "QT_SET_SNTP"}) {
    commands.push_back(tunable(false).tool(tool).writeLevel(kOpenLevel));
  }
  auto given = enet1.MOM_CMD("QT_CONFIRM_IP", {.seconds = 1, .settings = commands});
  return whileConfiguring(enet1).B_LIST("CONFIRM_IP", {given[1], given[2], given[3], given[kConfirmGateway]});
}

// An address is applied on request, and once after the start. The first interface is the way in for tools, so by
// default it keeps the address that the platform gave it.
void applyAddresses(const Sheet& enet1, const Outputs<bool>& confirmed, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto settled = enet1.DELAY("PWR_UP_DLY", True, {.on = tunable(5.0f, 0, 120)});
  auto started = enet1.ONE_SHOT("PWR_UP_DLY_OS", settled, {.length = 1.0f});

  for (int k = 1; k <= 3; ++k) {
    auto atStart = enet1.AND(fmt("INIT_ENET{}", k), {started, tunable(k != 1)});
    auto wanted = enet1.sheet(fmt("CNFG_ENET{}", k)).OR("OR", {tunable(false), confirmed[k], atStart});
    enet1.ONE_SHOT(fmt("SET_IP_{}", k), wanted, {.length = 1.0f});
  }
  auto atStart = enet1.AND("INIT_GW", {started, tunable(true)});
  enet1.ONE_SHOT("SET_GATEWAY", enet1.OR("GATE_OR", {tunable(false), confirmed[kConfirmGateway], atStart}),
                 {.length = 1.0f});
}

}  // namespace

void addressSettings(Diagram& diagram) {
  linkedDevices(diagram);

  auto enet1 = diagram.sheet("CNFG_ENET1").in(R160, 53);
  firstInterface(enet1);
  secondInterface(diagram.sheet("CNFG_ENET2").in(R160, 54));
  thirdInterface(diagram.sheet("CNFG_ENET3").in(R160, 54));
  timeServer(diagram.sheet("CNFG_SNTP"));
  applyAddresses(enet1.in(R80, 14), confirmations(enet1));
}

}  // namespace kest::application
