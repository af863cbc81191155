// How the directory lays out the application's names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generated/application.h"

namespace kest {
namespace {

TEST(Directory, ListsTheSheetsThenTheSystemBlocksThenTheCompoundsThenTheIdentity) {
  const ApplicationTables& tables = generated::tables();
  std::vector<std::string> names;
  uint32_t nextRow = 0;
  for (const DirectoryCategory& category : tables._dbug_hdr) {
    names.emplace_back(category.name);
    EXPECT_EQ(category.firstRow, nextRow) << category.name << ": the rows follow the categories";
    // Counted on from the category's own first row, so that one gap or overlap is reported once
    // and not again for each later category.
    nextRow = category.firstRow + category.rowCount;
  }
  // Rows behind the last category would belong to none.
  EXPECT_EQ(nextRow, tables._dbug_var.size());

  std::vector<std::string> compounds;
  for (int k = 1; k <= 60; ++k) compounds.push_back("_ub" + std::to_string(k));
  std::ranges::sort(compounds);  // as text: _ub1, _ub10, _ub11, ...
  std::vector<std::string> last{"_GENERIC", "_MASTER"};
  last.insert(last.end(), compounds.begin(), compounds.end());
  last.insert(last.end(), {"_SYS_VARS", "_APP_VARS"});

  // 229 sheets and 64 others, 293 in all. Fatal, because the iterators below step 229 names in.
  ASSERT_EQ(names.size(), 229 + last.size());
  const std::vector<std::string> sheets(names.begin(), names.begin() + 229);
  EXPECT_TRUE(std::ranges::is_sorted(sheets));
  // The underscore is what sets the other categories apart from the sheets.
  EXPECT_TRUE(std::ranges::none_of(sheets, [](const std::string& name) { return name.starts_with('_'); }));
  EXPECT_EQ(std::vector<std::string>(names.begin() + 229, names.end()), last);
}

TEST(Directory, GivesTheIdentityRowsNoRateGroup) {
  const ApplicationTables& tables = generated::tables();
  for (const DirectoryCategory& category : tables._dbug_hdr) {
    const std::string name = category.name;
    int unnamed = 0;
    for (const DirectoryRow& row : tables._dbug_var.subspan(category.firstRow, category.rowCount)) {
      unnamed += row.group == RateGroup::Unnamed;
    }
    // The 0 matters as much as the 3 and the 44: a row without a group in any other category
    // fails.
    const int identityRows = name == "_SYS_VARS" ? 3 : name == "_APP_VARS" ? 44 : 0;
    EXPECT_EQ(unnamed, identityRows) << name;
  }
  // The group's name is empty text, not a placeholder word.
  EXPECT_EQ(nameOf(RateGroup::Unnamed), "");
}

}  // namespace
}  // namespace kest
