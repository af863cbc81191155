/*
 * Follows the event list EVENTS.ANY from its inputs to what a reader gets. Row 2 comes in one pass
 * before row 1, so order of arrival and order of rows differ. The readers then fetch both events
 * with their times, and the two resets are tried one after the other.
 */
#include "blocks/event_list.h"

#include "generator/sample.h"

namespace kest {
namespace {

TEST(EventListKind, JoinsItsRowsToTheRuleAndTheReaders) {
  Sample sample;
  sample.set("IN.TEST.B", 1);
  sample.pass();
  sample.set("IN.TEST.A", 1);
  sample.pass();
  EXPECT_EQ(sample.get("EVENTS.ANY.FIRST_ALM"), 2);
  EXPECT_EQ(sample.get("EVENTS.ANY.ALM_NO_1"), 2);
  EXPECT_EQ(sample.get("EVENTS.ANY.STATE_CNT"), 2);

  const auto lists = generated::tables().eventLists;
  EXPECT_EQ(blocks::GetNextLatchAEInfo(sample.values, lists, 2, 0)->time.seconds, 50u);
  EXPECT_EQ(blocks::GetNextLatchAEInfo(sample.values, lists, 2, 1)->time.seconds, 100u);
  EXPECT_STREQ(lists[0].lPtr[1].descriptor, "EVENTS.ANY.SEL_2,Contact,,500");
  EXPECT_STREQ(lists[0].occurrences[1].descriptor, "EVENTS.ANY,All events cleared,,1");

  // B has gone, so the reset clears row 2. A is still on and keeps the list's output at 1.
  sample.set("IN.TEST.B", 0);
  sample.set("IN.TEST.RESET", 1);
  sample.pass();
  EXPECT_EQ(sample.get("EVENTS.ANY.SEL_2"), 0);
  EXPECT_EQ(sample.get("EVENTS.ANY.LATCH_AE"), 1);
  sample.set("EVENTS.ANY.FA_RST", 1);
  sample.pass();
  EXPECT_EQ(sample.get("EVENTS.ANY.FIRST_ALM"), 0);
}

}  // namespace
}  // namespace kest
