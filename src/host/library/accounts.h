// The accounts with which tools log in: a file of lines NAME:LEVEL:HASH that only its owner can read.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "host/kernel/fiber_kernel.h"
#include "platform/target/symbols.h"

namespace kest::host {

class Accounts {
 public:
  static constexpr int kHighestLevel = 15;

  explicit Accounts(const std::filesystem::path& stateFolder) : path_(stateFolder / "accounts") {}

  // Adds an account, or replaces the one of that name. Throws std::runtime_error, with nothing changed, when it cannot.
  void add(std::string_view name, int level, std::string_view password) const;

  // Nothing for an unknown name or a wrong password, and both take as long. The file is read anew each time, so an
  // account can be added while the controller runs.
  std::optional<int> levelOf(std::string_view name, std::string_view password) const;

  // The same as the platform gives it. The hashing is slow, so only the calling task waits for it.
  platform::AccountAnswer HVPMGetAccountLevel(FiberKernel& kernel, std::string_view name,
                                              std::string_view password) const;

 private:
  std::filesystem::path path_;
};

}  // namespace kest::host
