#include "host/program/options.h"

#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "host/library/socket_address.h"

namespace kest::host {
namespace {

constexpr int kDefaultPortOffset = 10'000;
constexpr int kHighestPortOffset = 60'000;  // the module's highest port is 5005

// The options as they are written.
struct Given {
  std::string state;
  bool offTarget = false;
  std::string listen = "127.0.0.1";
  std::string portOffset = std::to_string(kDefaultPortOffset);
  std::vector<std::string> peers;
  std::string serial;
  std::vector<std::string> can;
};

[[noreturn]] void refuse(const std::string& option, const std::string& expected, const std::string& found) {
  throw std::runtime_error(option + ": expected " + expected + ", found \"" + found + "\"");
}

std::optional<uint32_t> lookUp(const std::string& host) {
  const addrinfo wanted{.ai_family = AF_INET};
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &wanted, &found) != 0) return std::nullopt;
  const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(found);
  return address;
}

void addPeer(NetworkOptions& network, const std::string& peer) {
  const size_t equals = peer.find('=');
  const size_t colon = peer.rfind(':');
  const auto configured = parseDotted(peer.substr(0, equals));
  uint16_t port = 0;
  if (!configured || colon == std::string::npos || colon < equals ||
      !CLI::detail::lexical_cast(peer.substr(colon + 1), port) || port == 0) {
    refuse("--peer", "A.B.C.D=HOST:PORT", peer);
  }
  const std::string host = peer.substr(equals + 1, colon - equals - 1);
  const auto real = lookUp(host);
  if (!real) refuse("--peer", "a host with an IPv4 address", host);
  network.peers[*configured] = {*real, port};
}

const std::string& terminal(const std::string& option, const std::string& path) {
  const int device = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  const bool isTerminal = device >= 0 && ::isatty(device) == 1;
  if (device >= 0) ::close(device);
  if (!isTerminal) refuse(option, "a terminal device that can be read and written", path);
  return path;
}

int portOffset(const std::string& given) {
  int offset = 0;
  if (!CLI::detail::lexical_cast(given, offset) || offset < 0 || offset > kHighestPortOffset) {
    refuse("--port-offset", "a whole number from 0 to " + std::to_string(kHighestPortOffset), given);
  }
  return offset;
}

void addCanDevice(ControllerOptions& controller, const std::string& device) {
  if (!device.starts_with("1=") && !device.starts_with("3=")) refuse("--can", "1=PATH or 3=PATH", device);
  const int network = device.front() - '0';
  if (controller.canDevices.contains(network)) {
    refuse("--can", "one device for network " + std::to_string(network), device);
  }
  controller.canDevices[network] = terminal("--can", device.substr(2));
}

ControllerOptions controllerOptions(const Given& given, bool scripted, bool connected) {
  if (!connected && !(given.serial.empty() && given.can.empty() && given.peers.empty())) {
    throw std::runtime_error("with --script, --serial, --can and --peer need --stay");
  }
  const auto listenAddress = parseDotted(given.listen);
  if (!listenAddress) refuse("--listen", "an IPv4 address", given.listen);

  ControllerOptions controller{
      .stateFolder = given.state.empty() && !scripted ? "state" : given.state,
      .site = given.offTarget || scripted ? executive::Site::OffTarget : executive::Site::OnTarget,
      .epoch = scripted ? Time(FiberKernel::kDefaultEpoch) : std::chrono::system_clock::now().time_since_epoch(),
      .network = {.enabled = connected, .listenAddress = *listenAddress, .portOffset = portOffset(given.portOffset)}};
  controller.network.warn = [](std::string_view line) {
    std::cerr << "kest: " << line << (line.ends_with('\n') ? "" : "\n");
  };
  for (const std::string& peer : given.peers) addPeer(controller.network, peer);
  for (const std::string& device : given.can) addCanDevice(controller, device);
  if (!given.serial.empty()) controller.serialDevice = terminal("--serial", given.serial);
  return controller;
}

void declareOptions(CLI::App& app, Options& options, Given& given) {
  auto* script =
      app.add_option("--script", options.script, "Run these commands on the virtual clock (- is standard input)");
  script->option_text("FILE");
  app.add_flag("--stay", options.stay, "After the script, go on in real time with the console")->needs(script);
  app.add_option("--state", given.state, "Folder for settings, logs and accounts (./state; temporary for a script)")
      ->option_text("DIR");
  app.add_flag("--off-target", given.offTarget, "Tell the application that no turbine is attached");
  app.add_option("--listen", given.listen, "Address of the ports (127.0.0.1)")->option_text("ADDRESS");
  app.add_option("--port-offset", given.portOffset, "Added to every port (10000)")->option_text("N");
  app.add_option("--peer", given.peers, "Where connections to a configured address may go")
      ->allow_extra_args(false)
      ->option_text("A.B.C.D=HOST:PORT");
  app.add_option("--serial", given.serial, "Terminal device for COMM1")->option_text("PATH");
  app.add_option("--can", given.can, "Terminal device that speaks SLCAN, for CAN network 1 or 3")
      ->allow_extra_args(false)
      ->option_text("N=PATH");
}

CLI::App* declareAccountCommand(CLI::App& app, NewAccount& account) {
  auto* accounts = app.add_subcommand("account", "Manage the logins of the service protocol");
  auto* add = accounts->fallthrough()->add_subcommand(
      "add", "Add a login; the password comes from standard input. Takes --state");
  add->add_option("NAME", account.name, "User name")->required();
  add->add_option("LEVEL", account.level, "Security level")->required();
  return add->fallthrough();
}

// The only subcommand of account is add. The words that name no subcommand fall through to the program.
void requireAccountSubcommand(const CLI::App& app) {
  const std::vector<std::string> words = app.remaining(true);
  if (words.empty()) throw std::runtime_error("account: expected the subcommand add, found none");
  refuse("account", "the subcommand add", words.front());
}

// The first as typed: the words after it may be wrong only because of it.
[[noreturn]] void refuseFirstExtra(const CLI::App& app) {
  const std::vector<std::string> words = app.remaining(true);
  throw std::runtime_error("expected an option or account add (see --help), found \"" +
                           (words.empty() ? std::string() : words.front()) + "\"");
}

}  // namespace

std::optional<Options> parseOptions(int argc, const char* const* argv) {
  CLI::App app("A digital steam-turbine controller, on a model of its hardware.", "kest");
  Options options;
  Given given;
  NewAccount account;
  declareOptions(app, options, given);
  const CLI::App* addAccount = declareAccountCommand(app, account);
  const auto accountWithoutAdd = [&] { return addAccount->get_parent()->parsed() && !addAccount->parsed(); };
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& help) {
    app.exit(help);
    return std::nullopt;
  } catch (const CLI::ExtrasError&) {
    if (accountWithoutAdd()) requireAccountSubcommand(app);
    refuseFirstExtra(app);
  }
  if (accountWithoutAdd()) requireAccountSubcommand(app);
  if (options.script && *options.script != "-" &&
      (::access(options.script->c_str(), R_OK) != 0 || std::filesystem::is_directory(*options.script))) {
    refuse("--script", "a file that can be read", *options.script);
  }
  if (addAccount->parsed()) {
    if (options.script) throw std::runtime_error("account add takes no --script");
    options.account = account;
  }
  options.controller = controllerOptions(given, options.script.has_value(), !options.script || options.stay);
  return options;
}

}  // namespace kest::host
