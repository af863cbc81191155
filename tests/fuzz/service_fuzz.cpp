// Feeds the service protocol through its TCP framing, its serial framing, or straight into the dispatcher. Whatever
// comes, the answers are whole frames, and a session that never logged in changes nothing above level 0.
#include <cstdlib>

#include "host/can/can_board.h"
#include "host/library/host_file_system.h"
#include "host/library/host_library.h"
#include "host/library/host_serial_port.h"
#include "service/corvalin.h"
#include "support/plain_board.h"
#include "support/served_application.h"
#include "values/crc16.h"

namespace kest::service {
namespace {

using platform::SocketAddress;
using platform::SocketId;
using platform::SocketStatus;
using platform::Transfer;
using App = support::ServedApplication;

// Serves one fuzz input to the request layer and aborts if an answer or the state left behind
// breaks a rule. The low two bits of the first byte choose the path: 0 goes straight to the
// dispatcher, 1 through TCP, 2 through the serial link, and 3 through the serial link after framed
// has wrapped the input. Wire plays both socket and serial line, handing out the input and
// checking what is sent. Machine lasts from input to input, while feed builds the application and
// session anew, so its closing checks start from known values.
void require(bool holds) {
  if (!holds) std::abort();
}

// One connection, or one serial line, on which all of the input has arrived.
class Wire final : public platform::Sockets, public ByteLine {
 public:
  std::span<const uint8_t> unread;

  std::optional<size_t> bytesWaiting(SocketId) override { return unread.size(); }
  bool peerClosed(SocketId) override { return false; }
  Transfer receive(SocketId, std::span<uint8_t> buffer, SocketAddress*) override {
    // A caller may ask for no more than bytesWaiting reports: past the end, value() throws.
    std::ranges::generate(buffer, [this] { return SciGetc().value(); });
    return {SocketStatus::Ok, buffer.size()};
  }
  Transfer send(SocketId, std::span<const uint8_t> frame) override {
    // Bytes 1 and 2 hold the length of what follows the 3-byte header. A body is required on
    // channels up to CHANNEL_QK_REQUEST and forbidden above.
    const size_t length = loadBig<uint16_t>(frame.subspan(1));
    require(frame.size() == length + 3 && length <= 4092 && (length > 0) == (frame[0] <= CHANNEL_QK_REQUEST));
    return {SocketStatus::Ok, frame.size()};
  }

  std::optional<uint8_t> SciGetc() override {
    if (unread.empty()) return std::nullopt;
    return std::exchange(unread, unread.subspan(1)).front();
  }
  bool SciPutc(uint8_t byte) override {
    // SOH must open a message and appear nowhere else in it, so a reader can find the start of a
    // frame. The count begins again at each flush.
    require(++staged_ <= kSerialDataSize && (byte == SOH) == (staged_ == 1));
    return true;
  }
  void FlushMessage() override { staged_ = 0; }

  SocketId socket(platform::SocketKind) override { return SocketId::None; }
  bool setOption(SocketId, platform::SocketOption, int32_t) override { return false; }
  bool bind(SocketId, uint16_t) override { return false; }
  bool listen(SocketId, int) override { return false; }
  SocketId accept(SocketId, SocketAddress*) override { return SocketId::None; }
  SocketStatus connect(SocketId, SocketAddress) override { return SocketStatus::Failed; }
  std::optional<SocketAddress> localAddress(SocketId) override { return std::nullopt; }
  bool shutdown(SocketId) override { return false; }
  bool close(SocketId) override { return false; }
  SocketStatus waitReadable(SocketId, int32_t) override { return SocketStatus::Failed; }
  Transfer sendTo(SocketId, std::span<const uint8_t>, SocketAddress) override { return {}; }

 private:
  size_t staged_ = 0;
};

struct Machine {
  // Platform comes last because it is built from the members above it.
  host::EventQueue queue;
  host::FiberKernel kernel{queue};
  host::HostLibrary library{kernel};
  host::HostFileSystem fileSystem{kernel, std::filesystem::temp_directory_path()};  // never touched
  Wire wire;
  host::HostSerialPort serialPort{kernel, ""};
  support::PlainBoard board;
  host::CanBoard can;
  platform::Platform platform{{kernel, library, fileSystem, wire, serialPort, board, can}};
};

// Cuts the input into sound serial frames, which chance would hardly find.
std::vector<uint8_t> framed(std::span<const uint8_t> input) {
  std::vector<uint8_t> line;
  // A byte goes out as 0x10 and its value with bit 5 flipped, so 0x41 becomes 0x10 0x61. For 0x21,
  // 0x23 and 0x30 the flip would give 0x01, 0x03 and 0x10, which the framing uses itself, so these
  // three are sent plain.
  const auto putEscaped = [&](unsigned byte) {
    line.insert(line.end(), {0x10, static_cast<uint8_t>(byte ^ 0x20)});
    if (byte == 0x21 || byte == 0x23 || byte == 0x30)
      line.erase(line.end() - 2), line.back() = static_cast<uint8_t>(byte);
  };
  while (input.size() >= 2) {
    // The header is sent unescaped. The mask leaves 0x20, 0x21, 0x60 or 0x61, none of them a
    // framing byte.
    const auto header = static_cast<uint8_t>((input[0] & 0x41) | 0x20);
    const auto data = input.subspan(2, std::min<size_t>(input[1], input.size() - 2));
    line.insert(line.end(), {SOH, header});
    // The checksum covers the header and the data before escaping, but neither SOH nor the 0x03
    // that ends the data.
    uint16_t crc = Crc16RevNext(kCrc16Start, header);
    for (const uint8_t byte : data) putEscaped(byte), crc = Crc16RevNext(crc, byte);
    line.push_back(0x03);
    putEscaped(crc >> 8);
    putEscaped(crc & 0xFF);
    // At least two bytes go on each turn, so the loop ends; a single byte left over is dropped.
    input = input.subspan(2 + data.size());
  }
  return line;
}

void feed(Machine& machine, uint8_t mode, std::span<const uint8_t> input) {
  App app;
  Context context{machine.platform, app.state, app, app.tables, app.values, app.further, {1, 7, 11}};
  context.further.locSecurity = {};
  ValueReads reads(context);
  ValueWrites writes(context);
  Logins logins(context);
  Identifiers identifiers(context);
  ControlCommands commands(context);
  RequestLayer requests({reads, writes, logins, identifiers, commands});
  // The session holds the change token from the start, so a missing token cannot be what keeps
  // writes out.
  QkTcpPortEntry port{.session = {.token = ChangeToken::Allowed}};
  machine.platform.outputLock._SYS_INFO_C_PWD = (mode & 4) != 0;
  machine.platform.outputLock._SYS_INFO_LOCK_PER = true;

  std::vector<uint8_t> bytes = mode % 4 == 3 ? framed(input) : std::vector(input.begin(), input.end());
  // The wire views this vector without owning it, so bytes must live until the serving below is
  // done.
  machine.wire.unread = bytes;
  if (mode % 4 == 0) {
    TcpReply reply;
    requests.ProcessRequest(port.session, bytes, reply);
    require(reply.tcpInsertReplyHeader(CHANNEL_QK_REQUEST).size() > TcpReply::kHeaderSize);
  } else if (mode % 4 == 1) {
    TcpChannel channel(context, requests);
    // The number of passes is bounded by the input size, since a pass that waits for the rest of a
    // frame need not consume anything.
    for (size_t pass = 0; pass < bytes.size(); ++pass) require(channel.serveFrame(port) != TcpChannel::Outcome::Broken);
  } else {
    SerialLink link(requests, port.session, machine.wire, 3);
    while (!machine.wire.unread.empty()) link.serve();
  }

  // No path above logs in, so the level, saves, lock request, values and identifiers must be as
  // the application began.
  require(port.session.level == 0 && app.saves == 0 && !app.state.IoLockRequested);
  require(app.valueOf<float>(App::kSpeed) == 0 && app.valueOf<int32_t>(App::kMode) == 0);
  require(app.valueOf<TextSlot>(App::kPassword) == TextSlot() && app.structure[0] == 1 && app.curve[0] == 10);
  require(app.identifier(SavedIdentifier::Configuration) == "Config" &&
          app.identifier(SavedIdentifier::Control).empty());
  // Gain is not held to a fixed value like the others: level 0 may change it, but only within 200
  // either way.
  require(std::abs(app.valueOf<float>(App::kGain)) <= 200);
}

}  // namespace
}  // namespace kest::service

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kest::service::Machine machine;
  if (size > 0) kest::service::feed(machine, data[0], {data + 1, size - 1});
  return 0;
}
