/*
 * Keeps accounts in a text file and checks passwords against the hashes in it. Adding an account
 * checks the input, hashes the password, and then, under a file lock, writes a whole new file that
 * takes the old one's place. A lookup takes no lock, since the rename shows it either the old file
 * or the new one. It hashes the given password with the stored hash as the setting and compares
 * the results. Tasks reach the lookup through the kernel's offloading, which keeps the hashing off
 * their own thread when it can.
 */
#include "host/library/accounts.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "host/kernel/descriptor.h"

namespace kest::host {
namespace {

// What the service protocol keeps of a name, and can carry of a password.
constexpr size_t kLongestName = 39;
constexpr size_t kLongestPassword = 127;
constexpr mode_t kOwnerOnly = 0600;

struct Account {
  int level = 0;
  std::string hash;
};

std::vector<std::string> readLines(std::istream&& file) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Compares the whole text before the first colon, so "ann:3:x" belongs to "ann" but not to "an". A
// line without a colon counts as all name.
bool belongsTo(std::string_view line, std::string_view name) { return line.substr(0, line.find(':')) == name; }

// A line that is damaged is no account.
std::optional<Account> find(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines) {
    // A line that is only the name has no level, and the index below would lie past its end.
    if (!belongsTo(line, name) || line.size() == name.size()) continue;
    Account account;
    // For "ann:3:x" the number starts at index 4 and rest stops at the second colon, so the hash
    // is "x". A line that ends after the number has a zero byte there and is skipped. A minus sign
    // is parsed too, hence the check for negative levels.
    const auto [rest, error] = std::from_chars(&line[name.size() + 1], line.c_str() + line.size(), account.level);
    if (error != std::errc() || *rest != ':' || account.level < 0 || account.level > Accounts::kHighestLevel) continue;
    account.hash = rest + 1;
    return account;
  }
  return std::nullopt;
}

// The library's preferred method and cost, with a random salt. Empty on a failure.
std::string newSetting() {
  std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> buffer{};
  const char* setting = crypt_gensalt_rn(nullptr, 0, nullptr, 0, buffer.data(), buffer.size());
  return setting != nullptr ? setting : "";
}

// Empty on a failure.
std::string hashOf(std::string_view password, const std::string& setting) {
  // The structure is large, so it lives on the heap, and it starts zeroed, so the copied password
  // is followed by a zero byte.
  const auto work = std::make_unique<crypt_data>();
  password.copy(work->input, sizeof work->input - 1);
  const char* result = crypt_rn(work->input, setting.c_str(), work.get(), sizeof *work);
  // The result points into the structure, so it is copied before the wipe.
  std::string hash = result != nullptr ? result : "";
  // A plain memset just before the release could be optimized away, and the password would stay in
  // memory.
  explicit_bzero(work.get(), sizeof *work);
  return hash;
}

// Takes as long wherever the first difference lies.
bool sameHash(std::string_view first, std::string_view second) {
  // An empty hash matches nothing, not even another empty one. Otherwise a failed hashing would
  // fit a line such as "ann:3:".
  if (first.empty() || first.size() != second.size()) return false;
  int difference = 0;
  for (size_t k = 0; k < first.size(); ++k) difference |= first[k] ^ second[k];
  return difference == 0;
}

void checkAccount(std::string_view name, int level, std::string_view password) {
  // Colons and line ends would break the file's format. The character is taken as unsigned, since
  // iscntrl is undefined for negative values.
  const auto isForbidden = [](unsigned char character) { return character == ':' || std::iscntrl(character) != 0; };
  if (name.empty() || name.size() > kLongestName || std::ranges::any_of(name, isForbidden)) {
    throw std::runtime_error("an account's name has 1 to 39 characters, and no colon or control character");
  }
  if (level < 0 || level > Accounts::kHighestLevel) throw std::runtime_error("an account's level is 0 to 15");
  if (password.empty() || password.size() > kLongestPassword || password.find('\0') != std::string_view::npos) {
    throw std::runtime_error("a password has 1 to 127 characters, and no zero byte");
  }
}

void require(bool done, std::string_view action, const std::filesystem::path& path) {
  if (!done) throw std::system_error(errno, std::generic_category(), std::string(action) + " " + path.string());
}

// A power loss leaves the old file or the new one.
void replaceFile(const std::filesystem::path& path, const std::string& content) {
  // The draft lies in the same folder, since a rename cannot cross file systems.
  const std::filesystem::path draft = path.string() + ".new";
  ::unlink(draft.c_str());
  // With O_EXCL the file is surely new and has the owner-only mode, not that of a leftover draft.
  const Descriptor file(::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly));
  // The content must be on the disk before the rename, or the final name could point to a file
  // that is still incomplete.
  require(
      file && ::write(file.get(), content.data(), content.size()) == std::ssize(content) && ::fsync(file.get()) == 0,
      "cannot write", draft);
  require(::rename(draft.c_str(), path.c_str()) == 0, "cannot replace", path);
}

}  // namespace

void Accounts::add(std::string_view name, int level, std::string_view password) const {
  checkAccount(name, level, password);
  // Hashing is slow, so it is done before the lock is taken.
  const std::string hash = hashOf(password, newSetting());
  require(!hash.empty(), "cannot hash the password for", path_);

  // Two additions at once must not lose one another.
  std::filesystem::create_directories(path_.parent_path());
  // The lock has a file of its own, since replaceFile puts a new file in the place of the
  // accounts, and a lock on the old one would no longer keep others out.
  const std::filesystem::path lockPath = path_.string() + ".lock";
  const Descriptor lock(::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kOwnerOnly));
  require(lock && ::flock(lock.get(), LOCK_EX) == 0, "cannot lock", lockPath);

  std::ifstream old(path_);
  // A missing file counts as an empty one, so the first account creates it.
  require(old.is_open() || errno == ENOENT, "cannot read", path_);
  std::string content;
  for (const std::string& line : readLines(std::move(old))) {
    // All lines of this name go, and the new one is put at the end. Lines of other names are kept
    // as they are, even damaged ones.
    if (!belongsTo(line, name)) content += line + '\n';
  }
  replaceFile(path_, content.append(name) + ':' + std::to_string(level) + ':' + hash + '\n');
}

std::optional<int> Accounts::levelOf(std::string_view name, std::string_view password) const {
  const std::optional<Account> account = find(readLines(std::ifstream(path_)), name);
  // A stored hash names its method, cost and salt, so the same password gives the same hash again.
  // For an unknown name a new setting is used, so that the slow step is run then as well.
  const std::string hash = hashOf(password, account ? account->hash : newSetting());
  return account && sameHash(hash, account->hash) ? std::optional(account->level) : std::nullopt;
}

platform::AccountAnswer Accounts::HVPMGetAccountLevel(FiberKernel& kernel, std::string_view name,
                                                      std::string_view password) const {
  // The work holds copies of the accounts and both strings, since it may still run when the
  // caller's are gone.
  const std::optional<int> level =
      kernel.offloadComputation([accounts = *this, name = std::string(name), password = std::string(password)] {
        return accounts.levelOf(name, password);
      });
  if (!level) return {"7 wrong name or password"};
  return {"0 accepted", *level};
}

}  // namespace kest::host
