// Writes a file so that a power cut at any moment leaves either the whole old one or the whole new one.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "values/byte_order.h"

namespace kest::persistence {

// A created file ends with `commit` or `abandon`; both wait, so the destructor does neither. A temporary file that a
// deleted task or a power cut leaves behind is never read, and the next writer replaces it with a new one.
class ReplacementFile {
 public:
  enum class Outcome {
    Replaced,
    NotFlushed,
    NotRenamed,
    NotSynced,  // the new file has its name, but a power cut can still bring the old one back
  };

  ReplacementFile(platform::Files& files, std::string name, std::string temporaryName);

  bool create(platform::FileMode mode = platform::FileMode::Shared);

  // All three are true while every write so far has succeeded.
  bool write(std::span<const uint8_t> bytes);
  bool write(std::string_view text) { return write(platform::bytesOf(text)); }
  template <class T>
  bool writeBig(T number) {
    std::array<uint8_t, sizeof(T)> bytes;
    storeBig(bytes, number);
    return write(bytes);
  }
  bool good() const { return good_; }

  // Forces the content onto the disk, and only then gives it the file's name. `named` is called once it has that name,
  // before its folder is forced to the disk too.
  Outcome commit(const std::function<void()>& named = {});
  void abandon();

  const std::string& name() const { return name_; }
  const std::string& temporaryName() const { return temporaryName_; }
  // Why the first step that failed did so, in the system's words; empty when it gave no reason.
  const std::string& failure() const { return failure_; }

 private:
  std::string_view folder() const;
  // Takes the system's reason for a step that failed at once, and clears it for the next step.
  bool noted(bool done);

  platform::Files& files_;
  const std::string name_;
  const std::string temporaryName_;
  platform::FileId file_ = platform::FileId::None;
  bool good_ = false;
  std::string failure_;
};

}  // namespace kest::persistence
