/*
 * Applies network settings held as octets in the value memory and writes the addresses in force
 * back there. A flag per interface, gateway and time server joins the two sides: pass() raises it,
 * FreeRunTask() lowers it and calls the matching setter. The setters end with the show method for
 * their part, so the displayed values come from a read-back and not from the request.
 * FreeRunTaskInit() fills the display before any request is served.
 */
#include "field/ethernet_settings.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "generated/handles.h"
#include "values/byte_order.h"

namespace kest::field {
namespace {

using platform::AppEventCode;
using platform::HVIO_sprintf;

constexpr size_t kOctets = 4;
// One above the highest octet, so a display can tell an address that could not be read from a real
// 0 or 255.
constexpr int32_t kUnknownOctet = 256;
constexpr int32_t kLongestTimeServerWait = 9999;  // s
constexpr size_t kMacDigits = 12;

// One interface's share of a list that runs through all of them.
std::span<const Handle<int32_t>> of(int interface, std::span<const Handle<int32_t>> octets) {
  // Interface 2, for instance, gets elements 8 to 11, so the lists must hold four octets per
  // interface, in interface order.
  return octets.subspan(kOctets * interface, kOctets);
}

// Without at least twelve digits the dashes stay.
TextSlot macText(const std::optional<std::string>& digits) {
  char text[] = "--:--:--:--:--:--";
  if (digits && digits->size() >= kMacDigits) {
    for (size_t k = 0; k < kMacDigits; ++k) {
      // The index skips a colon after each pair: digit 1 goes to place 1, digit 2 to place 3 and
      // digit 11 to place 16. The cast is needed because toupper() is undefined for a negative
      // char.
      text[k + k / 2] = static_cast<char>(std::toupper(static_cast<unsigned char>((*digits)[k])));
    }
  }
  return text;
}

}  // namespace

void EthernetSettings::pass(const EthernetBlock& b) {
  for (size_t k = 0; k < requests_.size(); ++k) {
    // The exchange has to come first in the condition. Were b.set[k] tested first, a low input
    // would not be stored, and the next rise would go unseen.
    if (!std::exchange(b.wasSet[k], b.set[k]) && b.set[k]) requests_[k] = true;
  }
  b.SNTP_FAULT = library_.QZSntp_ClientError();
}

void EthernetSettings::FreeRunTaskInit() {
  showGateway();
  showTimeServer();
  for (int interface = 0; interface < kEthernetInterfaces; ++interface) {
    showInterface(interface);
    values_[generated::macAddresses[interface]] = macText(library_.HVGetEnetAddress(interface));
    requests_[interface] = false;
  }
}

// The platform's setters are not checked: the read-back shows their effect.
void EthernetSettings::FreeRunTask() {
  for (int interface = 0; interface < kEthernetInterfaces; ++interface) {
    // The request is lowered before the work starts, so an edge that comes during a slow setter is
    // kept for the next round.
    if (std::exchange(requests_[interface], false)) setInterface(interface);
  }
  if (std::exchange(requests_[kTimeServer], false)) setTimeServer();
  if (std::exchange(requests_[kGateway], false)) setGateway();
}

void EthernetSettings::setInterface(int interface) {
  const auto address = requested(of(interface, generated::requestedAddresses));
  library_.HVIPSet(interface, address);
  events_.SendAppEvent(AppEventCode::AddressSet, HVIO_sprintf("%d:%s", interface, address));

  const auto mask = requested(of(interface, generated::requestedMasks));
  library_.HVMaskSet(interface, mask);
  events_.SendAppEvent(AppEventCode::MaskSet, HVIO_sprintf("%d:%s", interface, mask));
  showInterface(interface);
}

void EthernetSettings::setTimeServer() {
  const auto address = requested(generated::requestedTimeServer);
  // Held in a variable because the event below reports the rate after clamping: a configured 0 is
  // set and reported as 1.
  const int32_t rate = std::clamp(values_[generated::SNTP_RATE], 1, kLongestTimeServerWait);
  library_.QZSntp_SetServerAddress(address);
  library_.QZSntp_SetUpdateRate(rate);
  library_.QZSntp_SetServerTimeout(std::clamp(values_[generated::SNTP_TIMEOUT], 1, kLongestTimeServerWait));
  if (values_[generated::SNTP_ENABLE]) {
    library_.QZSntp_ClientStart();
    events_.SendAppEvent(AppEventCode::TimeServerStarted, address);
    events_.SendAppEvent(AppEventCode::TimeServerRate, HVIO_sprintf("%d", rate));
  } else {
    library_.QZSntp_ClientStop();
    events_.SendAppEvent(AppEventCode::TimeServerStopped, "");
  }
  showTimeServer();
}

void EthernetSettings::setGateway() {
  const auto address = requested(generated::requestedGateway);
  library_.HVGatewaySet(0, address);
  events_.SendAppEvent(AppEventCode::GatewaySet, address);
  showGateway();
}

void EthernetSettings::showInterface(int interface) {
  const auto address = library_.HVNetworkAddrGet(interface);
  const auto mask = library_.HVNetworkMaskGet(interface);
  show(address, of(interface, generated::shownAddresses));
  show(mask, of(interface, generated::shownMasks));
  // The broadcast address has the host bits all set: an octet of 10 becomes 255 under a mask octet
  // of 0 and stays 10 under 255. It needs both parts, so if either is missing it is shown as
  // unknown.
  show(address && mask ? std::optional(*address | ~*mask) : std::nullopt, of(interface, generated::shownBroadcasts));
}

void EthernetSettings::showTimeServer() {
  show(library_.QZSntp_GetServerAddress(), generated::shownTimeServer, generated::SNTP_ADDR);
  values_[generated::SNTP_RATE_RD] = library_.QZSntp_GetUpdateRate();
  values_[generated::SNTP_TIMEOUT_RD] = library_.QZSntp_GetServerTimeout();
  values_[generated::SNTP_ENABLED] = library_.QZSntp_ClientTaskActive();
}

void EthernetSettings::showGateway() {
  show(library_.HVGatewayGet(0), generated::shownGateway, generated::GATEWAY_ADDR);
}

platform::FormattedText EthernetSettings::requested(Octets octets) const {
  // Out-of-range octets go to the nearest end, 300 to 255 and -5 to 0, so the text has the form of
  // an address whatever was entered.
  const auto octet = [&](size_t k) { return std::clamp(values_[octets[k]], 0, kUnknownOctet - 1); };
  return HVIO_sprintf("%u.%u.%u.%u", octet(0), octet(1), octet(2), octet(3));
}

void EthernetSettings::show(std::optional<uint32_t> address, Octets octets) {
  std::array<uint8_t, kOctets> bytes;
  // The 0 merely gives the conversion something to work on; without an address the loop stores 256
  // in all four places.
  storeBig(bytes, address.value_or(0));
  for (size_t k = 0; k < kOctets; ++k) values_[octets[k]] = address ? bytes[k] : kUnknownOctet;
}

void EthernetSettings::show(std::string_view address, Octets octets, Handle<TextSlot> text) {
  const auto number = library_.HVNetworkIPString2UINT(address);
  // Must come before the text is made, which is built from the octets stored here. Padding keeps
  // its width constant: an octet of 7 reads 007.
  show(number, octets);
  const auto octet = [&](size_t k) { return values_[octets[k]]; };
  values_[text] = number ? TextSlot(HVIO_sprintf("%03d.%03d.%03d.%03d", octet(0), octet(1), octet(2), octet(3)).view())
                         : TextSlot("---.---.---.---");
}

}  // namespace kest::field
