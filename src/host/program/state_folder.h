// The folder of a controller's settings, logs and accounts, held against a second program.
#pragma once

#include <filesystem>

#include "host/kernel/descriptor.h"

namespace kest::host {

class StateFolder {
 public:
  // Makes it if need be. With an empty path it is temporary, and goes with this object. Throws std::runtime_error.
  explicit StateFolder(const std::filesystem::path& path);
  ~StateFolder();
  StateFolder(const StateFolder&) = delete;
  StateFolder& operator=(const StateFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  bool temporary_;
  std::filesystem::path path_;
  Descriptor lock_;
};

}  // namespace kest::host
