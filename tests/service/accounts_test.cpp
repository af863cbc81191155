/*
 * Adds accounts to a file in a temporary folder, then checks both the answers to logins and the
 * text left on disk. Logins go either straight through levelOf or through HVPMGetAccountLevel,
 * which is given the kernel of a paced rig and so runs inside rig.run.
 */
#include "host/library/accounts.h"

#include <gmock/gmock.h>

#include <fstream>

#include "support/rig.h"

namespace kest::host {
namespace {

TEST(Accounts, KeepOnlySaltedHashesForTheirOwner) {
  support::TemporaryFolder folder;
  const Accounts accounts(folder.path());
  accounts.add("ann", 3, "first");
  accounts.add("anna", 0, "same password");
  // Adding ann again replaces her entry, and anna's line then comes first in the file.
  accounts.add("ann", 15, "same password");

  EXPECT_EQ(accounts.levelOf("ann", "same password"), 15);
  EXPECT_EQ(accounts.levelOf("anna", "same password"), 0);
  EXPECT_EQ(accounts.levelOf("ann", "first"), std::nullopt);

  using std::filesystem::perms;
  const auto path = folder.path() / "accounts";
  EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_read | perms::owner_write);
  std::string first, second;
  std::ifstream(path) >> first >> second;
  EXPECT_THAT(first, testing::StartsWith("anna:0:$"));
  // Both accounts share one password, so differing text after the last '$' shows that the salt
  // enters the hash.
  EXPECT_NE(first.substr(first.rfind('$')), second.substr(second.rfind('$')));
}

TEST(Accounts, AnswerAllFailedLoginsAlike) {
  support::Rig rig({.paced = true});
  const Accounts accounts(rig.folder.path());
  accounts.add("ann", 7, "right");
  // One line has an empty hash and the other no fields at all; an empty password must open
  // neither.
  std::ofstream(rig.folder.path() / "accounts", std::ios::app) << "empty:15:\nbare\n";

  rig.run([&] {
    const auto good = accounts.HVPMGetAccountLevel(rig.kernel, "ann", "right");
    EXPECT_EQ(good.result[0], '0');
    EXPECT_EQ(good.level, 7);
    const auto wrong = accounts.HVPMGetAccountLevel(rig.kernel, "ann", "wrong");
    EXPECT_EQ(wrong.result[0], '7');
    for (const char* name : {"nobody", "empty", "bare", "", "ann:7"}) {
      EXPECT_EQ(accounts.HVPMGetAccountLevel(rig.kernel, name, "").result, wrong.result) << name;
    }
  });
}

TEST(Accounts, RefuseWhatTheFileOrTheProtocolCannotHold) {
  support::TemporaryFolder folder;
  const Accounts accounts(folder.path());
  for (const char* name : {"", "a:b", "a\nroot"}) EXPECT_THROW(accounts.add(name, 1, "x"), std::runtime_error);
  for (const int level : {-1, 16}) EXPECT_THROW(accounts.add("a", level, "x"), std::runtime_error);
  // An empty password is refused too, as is one of 128 characters.
  for (const size_t size : {0, 128}) EXPECT_THROW(accounts.add("a", 1, std::string(size, 'x')), std::runtime_error);
}

}  // namespace
}  // namespace kest::host
