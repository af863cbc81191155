/*
 * Runs an event list of four rows pass by pass and checks what it latches, logs and shows to
 * tools. A pass turns a set of present rows into causes stamped with the clock, calls eventList on
 * value memory that lasts from one pass to the next, and collects the log entries of that pass
 * alone. The tests then read the result from the value memory through the table's handles, or as a
 * tool would. Because latches, places and the first-out carry over, the order of the passes in a
 * test matters.
 */
#include "blocks/event_list.h"

#include <gmock/gmock.h>

#include <set>

namespace kest::blocks {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Four rows. Each pass is a second later than the last.
class EventList : public testing::Test, private EventListLog {
 protected:
  void pass(const std::set<uint32_t>& present, EventListInputs inputs = {}) {
    ++clock.seconds;
    std::vector<EventCause> causes;
    // A cause is stamped with the second of the pass and its row number, so an expected time of
    // {1, 3} means row 3 in the first pass.
    for (uint32_t row = 1; row <= 4; ++row) causes.push_back({present.contains(row), {clock.seconds, row}});
    inputs.causes = causes;
    inputs.clock = clock;
    logged.clear();
    eventList(values, list, inputs, this);
  }

  // As a tool sees it. 5, 6 and 7 are the reset, the all-cleared and the acknowledge.
  std::vector<int> listed() {
    std::vector<int> numbers;
    // The count of events found so far is the index of the next one, and the first empty answer
    // ends the list.
    while (const auto event = GetNextLatchAEInfo(values, {&list, 1}, 2, numbers.size()))
      numbers.push_back(event->number);
    EXPECT_EQ(GetLatchAESize(values, {&list, 1}, 2), numbers.size());
    return numbers;
  }

  void SendEventlogEntry(HVTime time, const char* descriptor) override {
    logged.emplace_back(descriptor);
    lastLogged = time;
  }

  const std::array<AnyEventEntry, 4> rows{
      {{{0}, {0}, {0}, "1"}, {{1}, {1}, {1}, "2"}, {{2}, {2}, {2}, "3"}, {{3}, {3}, {3}, "4"}}};
  // The places start at 4 because the rows' own int32 numbers take handles 0 to 3.
  const std::array<Handle<int32_t>, 4> places{{{4}, {5}, {6}, {7}}};
  const EventListTable list{2,      rows, {{{{4}, "reset"}, {{5}, "cleared"}, {{6}, "acknowledge"}}},
                            places, {4},  {5},
                            {6},    {8},  {9},
                            {10},   {7},  {8},
                            {9},    {12}, {11}};
  ValueMemory values{{{{12}, {0}, {13}, {7}, {0}}}};
  // One step before a full second, so that a stamp set just after the clock has to carry into the
  // seconds.
  HVTime clock{0, 999'999};
  std::vector<std::string> logged;
  HVTime lastLogged;
};

TEST_F(EventList, LatchesInOrderOfArrivalAndThenOfRows) {
  pass({3});
  pass({4, 1});
  EXPECT_THAT(logged, ElementsAre("1", "4"));
  pass({});
  EXPECT_FALSE(values[list.LOGICAL_OR]);
  // Row 3 is still latched from the first pass, so its return is not logged and its place and time
  // stay as they were.
  pass({3});
  EXPECT_THAT(logged, IsEmpty());

  EXPECT_THAT(listed(), ElementsAre(3, 1, 4));
  EXPECT_EQ(values[rows[0].number], 2);
  EXPECT_EQ(values[rows[2].time], (HVTime{1, 3}));
  EXPECT_EQ(values[list.FIRST_ALM], 3);
  EXPECT_TRUE(values[list.LATCH_AE] && values[list.HORN] && values[list.LOGICAL_OR]);
  EXPECT_EQ(values[list.STATE_CNT], 2);
  EXPECT_EQ(values[list.NewRedFlag], 2);
  EXPECT_EQ(GetLatchAESize(values, {&list, 1}, 4), 0);
}

TEST_F(EventList, AResetRemovesOnlyWhatHasGone) {
  pass({3});
  pass({1, 2, 3, 4});
  pass({2, 3, 4}, {.reset = true});
  EXPECT_THAT(logged, ElementsAre("reset"));
  EXPECT_EQ(values[list.FIRST_ALM], 3);

  pass({2, 4}, {.reset = true});
  // The reset event is shown ahead of the rows but takes no place among them: row 4 is third here,
  // yet its number is 2.
  EXPECT_THAT(listed(), ElementsAre(5, 2, 4));
  EXPECT_EQ(values[list.FIRST_ALM], 0);
  EXPECT_EQ(values[rows[3].number], 2);
  EXPECT_EQ(values[rows[2].time], HVTime{});
  EXPECT_FALSE(values[rows[2].latched]);
  EXPECT_EQ(values[list.bEventStatusChanged], 0);

  pass({2, 4}, {.reset = true});
  EXPECT_EQ(values[list.FIRST_ALM], 2);

  // The reset has been held since the third pass, so it is not logged again, but the removal of
  // the last rows is. The pass without it below lets the next reset be logged, and with nothing
  // left to remove "cleared" is not.
  pass({}, {.reset = true});
  EXPECT_THAT(logged, ElementsAre("cleared"));
  EXPECT_EQ(lastLogged, (HVTime{clock.seconds + 1, 0}));
  EXPECT_FALSE(values[list.LATCH_AE] || values[list.HORN]);

  pass({});
  pass({}, {.reset = true});
  EXPECT_THAT(logged, ElementsAre("reset"));
}

// A place that names no row, 0 or N + 1, is neither removed nor renumbered; a 0 goes when the list closes up.
TEST_F(EventList, AResetPassesOverPlacesThatNameNoRow) {
  struct Case {
    std::vector<int32_t> placed;
    std::set<uint32_t> present;
    std::vector<int32_t> left;
  };
  // In the last case no row is removed, so the list never closes up: the 0 stays, the count stays
  // 1 and LATCH_AE stays set.
  for (const Case& c : {Case{{0, 2}, {}, {}}, Case{{5, 2}, {}, {5}}, Case{{2, 0, 3}, {2}, {2}},
                        Case{{3, 5}, {3}, {3, 5}}, Case{{0}, {}, {0}}}) {
    SCOPED_TRACE(testing::PrintToString(c.placed));
    values = ValueMemory{{{{12}, {0}, {13}, {7}, {0}}}};
    values[list.count] = static_cast<int32_t>(c.placed.size());
    for (size_t place = 0; place < c.placed.size(); ++place) {
      values[places[place]] = c.placed[place];
      // 0 and 5 name no row, and using them as an index would run outside the four rows.
      if (c.placed[place] < 1 || c.placed[place] > 4) continue;
      values[rows[c.placed[place] - 1].latched] = true;
      values[rows[c.placed[place] - 1].number] = static_cast<int32_t>(place + 1);
    }
    values[list.LATCH_AE] = true;

    pass(c.present, {.reset = true});
    std::vector<int32_t> left;
    for (const auto place : places) left.push_back(values[place]);
    // Only the places still in use are compared; the count below covers the list's length.
    left.resize(c.left.size());
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(values[list.count], std::ssize(c.left));
    EXPECT_EQ(values[list.LATCH_AE], !c.left.empty());
    for (uint32_t row = 1; row <= 4; ++row) {
      const auto kept = std::ranges::find(c.left, static_cast<int32_t>(row));
      EXPECT_EQ(values[rows[row - 1].latched], kept != c.left.end()) << row;
      EXPECT_EQ(values[rows[row - 1].number], kept == c.left.end() ? 0 : kept - c.left.begin() + 1) << row;
    }
  }
}

TEST_F(EventList, ToolsAreShownNoEventForAPlaceThatNamesNoRow) {
  pass({3});
  values[places[1]] = 5;
  values[list.count] = 2;
  EXPECT_EQ(GetNextLatchAEInfo(values, {&list, 1}, 2, 0)->number, 3);
  EXPECT_FALSE(GetNextLatchAEInfo(values, {&list, 1}, 2, 1));
}

TEST_F(EventList, AnAcknowledgeSilencesOnlyTheHorn) {
  pass({1});
  pass({2}, {.reset = true, .acknowledge = true});
  // Row 1 is cleared and the horn acknowledged before row 2 is latched, so the horn sounds again
  // for row 2.
  EXPECT_THAT(logged, ElementsAre("reset", "cleared", "acknowledge", "2"));
  EXPECT_TRUE(values[list.HORN]);
  pass({2}, {.acknowledge = true});
  EXPECT_FALSE(values[list.HORN]);
  EXPECT_TRUE(values[list.LATCH_AE]);
  EXPECT_THAT(listed(), ElementsAre(5, 6, 7, 2));
}

TEST_F(EventList, AFirstOutResetMakesTheNextEventTheFirstOut) {
  pass({1});
  pass({1}, {.firstOutReset = true});
  EXPECT_EQ(values[list.FIRST_ALM], 0);
  // Row 1 still has the first place in the list, but the new first-out is row 3.
  pass({3, 4});
  EXPECT_EQ(values[list.FIRST_ALM], 3);
}

TEST_F(EventList, TheOverrideKeepsEventsOutAndLetsAResetClearAll) {
  pass({1});
  values[list.STATE_CNT] = -1;
  // Under the override the reset removes row 1 although it is present, and row 2 is not latched.
  // LOGICAL_OR still follows the causes. One increment from -1 would give a count of 0, not the 1
  // expected.
  pass({1, 2}, {.reset = true, .overridden = true});
  EXPECT_THAT(listed(), ElementsAre(5, 6));
  EXPECT_TRUE(values[list.LOGICAL_OR]);
  EXPECT_EQ(values[list.STATE_CNT], 1);
}

}  // namespace
}  // namespace kest::blocks
