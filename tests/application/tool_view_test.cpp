// What the interface definition tells tools, and what it keeps from them.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "generated/application.h"
#include "service/value_handle.h"
#include "support/interface_definition.h"
#include "values/directory.h"

namespace kest {
namespace {

// The rows of the value table that the definition gives a handle of.
std::set<uint32_t> rowsWithHandles(const std::string& definition) {
  using service::TableKind;
  std::set<uint32_t> rows;
  const std::regex handle(R"re(Handle="(\d+)")re");
  for (auto match = std::sregex_iterator(definition.begin(), definition.end(), handle); match != std::sregex_iterator();
       ++match) {
    const service::ValueHandle named{static_cast<uint32_t>(std::stoul((*match)[1]))};
    const TableKind kind = named.kind();
    if (kind == TableKind::Values || kind == TableKind::ValuesReadOnly || kind == TableKind::ValuesUnwritten) {
      rows.insert(named.row());
    }
  }
  return rows;
}

// Whether the serial link may trip, and how, and the displays' languages are set at the machine only.
TEST(ToolView, KeepsSomeSettingsForTheConsole) {
  const ApplicationTables& tables = generated::tables();
  const std::set<uint32_t> listed = rowsWithHandles(support::unpackedDefinition(tables.SidZipBuffer));
  ASSERT_GT(listed.size(), 10'000u);

  const Directory directory(tables);
  const auto rowOf = [&](const char* name) -> std::optional<uint32_t> {
    const DirectoryRow* entry = directory.resolve(name);
    if (entry == nullptr) return std::nullopt;
    const auto found = std::ranges::find(tables.HmiDataVals, entry->slot, &HmiDataVal::slot);
    return static_cast<uint32_t>(found - tables.HmiDataVals.begin());
  };
  for (const char* name :
       {"S_PORT_1.S4.IN", "S_PORT_1.S5.IN", "IFACE_MODE.LANGUAGE_SEL.SEL", "IFACE_MODE.LANGUAGE_SEL_REMOTE.SEL"}) {
    const auto row = rowOf(name);
    ASSERT_TRUE(row && *row < tables.HmiDataVals.size()) << name;
    EXPECT_TRUE(tables.HmiDataVals[*row].consoleOnly) << name;
    EXPECT_FALSE(listed.contains(*row)) << name;
  }
  // Their neighbours are told of as before.
  for (const char* name : {"S_PORT_1.S4.B_NAME", "IFACE_MODE.LANGUAGE_SEL.S_MUX_N_1", "SHUTDOWNS.ACKNOWLEDG.IN_2"}) {
    const auto row = rowOf(name);
    ASSERT_TRUE(row) << name;
    EXPECT_FALSE(tables.HmiDataVals[*row].consoleOnly) << name;
    EXPECT_TRUE(listed.contains(*row)) << name;
  }
}

// The fixed level that a relay's level switch can watch in place of a signal.
TEST(ToolView, LimitsARelaysFixedLevel) {
  const ApplicationTables& tables = generated::tables();
  const DirectoryRow* level = Directory(tables).resolve("BO_MUX.SEL_LSW.IN_1");
  ASSERT_NE(level, nullptr);
  const TuneLimits<float>* limits = findLimits(tables, Handle<float>{level->slot.index});
  ASSERT_NE(limits, nullptr);
  EXPECT_EQ(limits->minimum, -100);
  EXPECT_EQ(limits->maximum, 100);
}

}  // namespace
}  // namespace kest
