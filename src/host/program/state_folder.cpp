#include "host/program/state_folder.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cstdlib>
#include <system_error>

namespace kest::host {
namespace {

namespace fs = std::filesystem;

fs::path makeTemporary() {
  std::string pattern = fs::temp_directory_path() / "kest-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
  return pattern;
}

}  // namespace

StateFolder::StateFolder(const fs::path& path) : temporary_(path.empty()), path_(temporary_ ? makeTemporary() : path) {
  const std::string named = "the state folder " + path_.string();
  std::error_code error;
  fs::create_directories(path_, error);
  if (error) throw std::system_error(error, "cannot make " + named);

  lock_ = Descriptor(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!lock_ || ::access(path_.c_str(), W_OK) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot use " + named);
  }
  if (::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) throw std::runtime_error(named + " is in use by another program");
}

StateFolder::~StateFolder() {
  std::error_code ignored;
  if (temporary_) fs::remove_all(path_, ignored);
}

}  // namespace kest::host
