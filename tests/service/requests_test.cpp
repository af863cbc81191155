// Requests and their replies, byte for byte, with no transport.
#include <cmath>

#include "bench.h"
#include "blocks/event_list.h"

namespace kest::service {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using Message = std::array<uint32_t, 4>;
using Table = std::vector<std::pair<Bytes, Bytes>>;

// Bench is started without TCP and with no serial sessions, so requests go straight into a
// RequestLayer. The session holds the change token from the start, and tests set its level
// directly or by a login request.
class Requests : public Bench {
 protected:
  Requests() { start(false, 0); }

  Bytes ask(Bytes request) { return ask(layer, std::move(request)); }
  // The request is a copy, so the caller's table survives the wiping that is checked here: after
  // processing, every byte must be zero. The first three bytes of the frame are the transport's
  // header; without them a reply starts with its status byte.
  Bytes ask(RequestLayer& requests, Bytes request) {
    TcpReply reply;
    rig.run([&] { requests.ProcessRequest(session, request, reply); });
    EXPECT_THAT(request, Each(0)) << "the request was not wiped";
    const auto frame = reply.tcpInsertReplyHeader(1);
    return {frame.begin() + 3, frame.end()};
  }
  // Rows run in order on one session, so a later row sees what an earlier one wrote, or the level
  // it logged in at.
  void expectReplies(const Table& table) {
    for (const auto& [request, reply] : table) EXPECT_EQ(ask(request), reply) << testing::PrintToString(request);
  }
  // This is how a test stops the control. Nothing in the fixture releases the lock again, so
  // whatever needs a running control has to come first.
  void lockOutputs() { rig.platform().outputLock.HVIO_AssertIOLock(); }

  Session session{.token = ChangeToken::Allowed};
  RequestLayer layer{corvalin.callbacks()};
};

TEST_F(Requests, AnswerWithoutALogin) {
  expectReplies({
      {{0x00}, {0}},
      {{0x13}, {255}},
      {{0x01}, {0,    0x00, 0x01, 0x10, 0x11, 0x12, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29,
                0x2A, 0x2B, 0x44, 0x45, 0x47, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x60, 0x61, 0x62}},
      {{0x12}, {0, 0}},
      {{0x50}, Bytes{0} + str("Corvalin Classic v2.05")},
      {{0x52}, Bytes{0} + str("kest")},
      {{0x54}, Bytes{0} + str("Small 2026-12-26 12.00.00")},
      {Bytes{0x20} + str("__SID"), {0, 0xD0, 0x10, 0x00, 0x01, 1, 2}},
      {Bytes{0x20} + str("_CONTROL_TIME"), {0, 0xC9, 0x10, 0x00, 0x00, 1, 0x40}},
      {Bytes{0x20} + str("__sid"), {1}},
      {{0x44}, {4}},
  });
  // These codes are in the list that 0x01 returns, yet answer 255, just as the unlisted 0x13 does.
  // Symbols are one case: once a table is supplied, 0x22 and 0x2A do answer.
  for (const uint8_t code : {0x21, 0x22, 0x2A, 0x45, 0x47}) EXPECT_EQ(ask({code}), Bytes{255});
  // These are known and served, but refused with 254 because nobody has logged in.
  for (const uint8_t code : {0x10, 0x11, 0x26, 0x51, 0x55, 0x57}) EXPECT_EQ(ask({code}), Bytes{254});
}

TEST_F(Requests, ThatAreCutShortCallNothing) {
  // The highest level keeps a refusal for lack of rights from hiding the check of the length.
  session.level = 15;
  for (const Bytes& whole : {
           readOf(handle(App::kGain)),
           Bytes{0x24} + u32(App::kEventListHandle) + u32(0),
           writeOf(handle(App::kMode), 4, u32(2)),
           writeOf(handle(App::kLabel), 80, str("text")),
           Bytes{0x27} + u32(0x02E00001) + u16(0),
           Bytes{0x2B} + u32(0xD0100001) + u32(0) + u32(0),
           Bytes{0x53} + str("id"),
           Bytes{0x60, 0} + u32(0),
           loginAt(3),
       }) {
    // Each prefix is sent, from the code byte alone up to one byte short of the whole. Request
    // 0x62 is not in the list because its bare code is already a complete request.
    for (auto end = whole.begin() + 1; end != whole.end(); ++end) EXPECT_EQ(ask({whole.begin(), end}), Bytes{1});
  }
  // A text can also be too long: 128 characters get the same status as a request that was cut off.
  EXPECT_EQ(ask(Bytes{0x56} + str(std::string(128, 'x'))), Bytes{1});
  EXPECT_EQ(session.level, 15);
  EXPECT_THAT(app.messages, IsEmpty());
}

TEST_F(Requests, ReadByTheTablesRow) {
  app.valueOf<float>(App::kSpeed) = 1.0f;
  app.valueOf<int32_t>(App::kMode) = -2;
  app.valueOf<HVTime>(App::kStamp) = {1, 2};
  app.valueOf<TextSlot>(App::kLabel) = "abc";
  // The upper bits of a handle choose the form of the reply and the lower bits the row, so the
  // label can be read as text or as a hash. For "abc" the hash is 97*31*31 + 98*31 + 99 = 96354.
  // The password is refused in both forms. In the batch at the end, each item has its own status
  // after the overall one, and the three trailing bytes, too few for a handle, are ignored.
  expectReplies({
      {readOf(handle(App::kSpeed)), {0, 0x3F, 0x80, 0, 0}},
      {readOf(handle(App::kMode)), {0, 0xFF, 0xFF, 0xFF, 0xFE}},
      {readOf(handle(App::kLockWrite)), {0, 0}},
      {readOf(handle(App::kStamp)), {0, 0, 0, 0, 1, 0, 0, 0, 2}},
      {readOf(handle(App::kLabel)), {0, 'a', 'b', 'c', 0}},
      {readOf(u32(0x14F00000 + App::kLabel)), Bytes{0} + u32(96354)},
      {readOf(u32(0x02B00000)), Bytes{0} + f32(1)},
      {readOf(u32(0x02D00000)), Bytes{0} + f32(1)},
      {readOf(u32(0x0A400000)), {0, 1, 2, 3}},
      {readOf(handle(App::kPassword)), {254}},
      {readOf(u32(0x14F00000 + App::kPassword)), {254}},
      {readOf(u32(0xC9100000)), {254}},
      // No row, and a real passed off as a text, a hash or a time.
      {readOf(u32(0)), {1}},
      {readOf(u32(0x02F00000 + App::kRowCount)), {1}},
      {readOf(u32(0x02D00000 + App::kRowCount)), {1}},
      {readOf(u32(0x10F00000)), {1}},
      {readOf(u32(0x14F00000)), {1}},
      {readOf(u32(0x09F00000)), {1}},
      {Bytes{0x28} + handle(App::kPassword) + handle(App::kLockWrite) + Bytes{1, 2, 3}, {0, 254, 0, 0}},
  });
  session.level = 1;
  // The second part of the time is divided by 1000 on its way out: 2'000'000 is sent as 2000.
  rig.kernel.clockSetTime({1000, 2'000'000});
  EXPECT_EQ(ask(readOf(u32(0xC9100000))), Bytes{0} + u32(1000) + u32(2000));
  // The definition has a handle but no plain read; its bytes come only through request 0x2B.
  EXPECT_EQ(ask(readOf(u32(0xD0100001))), Bytes{1});
}

TEST_F(Requests, ABatchReadEndsWithTheLastWholeItem) {
  app.valueOf<TextSlot>(App::kLabel) = std::string_view(std::string(39, 'x'));
  Bytes request{0x28};
  for (int k = 0; k < 200; ++k) request = request + handle(App::kLabel);
  // An item takes 41 bytes: its status, 39 characters and the terminator. 99 of them and the
  // overall status make 4060, and one more would make 4101, beyond the 4092 of a full download
  // piece. The short item at the end would still fit, but is left out: replies are matched to
  // handles by position, so nothing may be skipped.
  EXPECT_EQ(ask(request + handle(App::kLockWrite)).size(), 1u + 99 * 41);
}

TEST_F(Requests, DownloadTheDefinitionInPieces) {
  const auto bytesFrom = [](uint32_t offset, uint32_t count) {
    return Bytes{0x2B} + u32(0xD0100001) + u32(offset) + u32(count);
  };
  const Bytes& all = app.definition;
  // A count of 0 asks for the size. A count of 1 brings a piece, not one byte: 4091 bytes from
  // offset 7, but only the last 4 from 9996. An offset equal to the size is already out of range.
  expectReplies({
      {bytesFrom(0, 0), Bytes{0} + u32(10'000) + u32(1)},
      {bytesFrom(7, 1), Bytes{0} + Bytes(all.begin() + 7, all.begin() + 7 + 4091)},
      {bytesFrom(9996, 1), Bytes{0} + Bytes(all.end() - 4, all.end())},
      {bytesFrom(10'000, 1), {2}},
      {Bytes{0x2B} + u32(0xC9100000) + u32(0) + u32(0), {1}},
  });
}

TEST_F(Requests, PageThroughAnEventList) {
  const auto page = [](size_t first, size_t count) {
    return Bytes{0x24} + u32(App::kEventListHandle) + u16(first) + u16(count);
  };
  // Until the list has been written for the first time there is nothing to page through, and even
  // a request for its start is refused.
  EXPECT_EQ(ask(page(0, 0)), Bytes{2});

  const std::vector<blocks::EventCause> causes(App::kEventCount, {true, {7, 8}});
  // The reset adds an entry of its own, number 501, stamped with the clock {5, 6}. It stands at
  // index 0, so event 1 is at index 1 and event 500 at index 500.
  blocks::eventList(app.values, app.list, {.causes = causes, .clock = {5, 6}, .reset = true}, nullptr);
  // A count of 0 means as many as a page holds: 408 entries of 10 bytes, two for the number and
  // eight for the time.
  EXPECT_EQ(ask(page(0, 0)).size(), 1u + 408 * 10);
  expectReplies({
      {page(0, 2), Bytes{0} + u16(501) + u32(5) + u32(6) + u16(1) + u32(7) + u32(8)},
      {page(500, 9), Bytes{0} + u16(500) + u32(7) + u32(8)},
      {page(501, 0), {2}},
      {page(60'000, 60'000), {2}},
      {Bytes{0x24} + u32(0xC0C08004) + u32(0), {2}},
  });
}

TEST_F(Requests, RefusedWritesChangeNothing) {
  // With the outputs locked the step rule is out of play, so status 3 cannot stand in for the
  // refusal that a row is meant to show.
  lockOutputs();
  expectReplies({
      {writeOf(handle(App::kSpeed), 32, f32(1)), {6}},
      {writeOf(u32(0x82F00000 + App::kSpeed), 32, f32(0)), {6}},  // a forged class
      {writeOf(u32(0x82B00000 + App::kGain), 32, f32(0)), {6}},
      {writeOf(u32(0x82D00000 + App::kGain), 32, f32(0)), {1}},
      {writeOf(u32(0x82F00000 + App::kRowCount), 32, f32(0)), {1}},
      {writeOf(handle(App::kGain), 4, u32(0)), {5}},
      {writeOf(u32(0x90F00000 + App::kGain), 80, str("forged")), {5}},
      {writeOf(u32(0x94F00000 + App::kLabel), 84, u32(0)), {6}},
      {writeOf(handle(App::kGain), 68, {}), {1}},
      {writeOf(handle(App::kMode), 4, u32(1)), {254}},
      {writeOf(u32(0xC9100000), 64, u32(1) + u32(1)), {254}},
      {writeOf(handle(App::kGain), 32, f32(200.1f)), {2}},
      {writeOf(handle(App::kGain), 32, f32(NAN)), {2}},
      {writeOf(handle(App::kStamp), 64, u32(1001) + u32(0)), {2}},
  });
  // Level 7 lifts the 254 that mode gave above, which brings its range check into view. The clock
  // goes from 254 to 6: no write request sets it, even with the level.
  session.level = 7;
  expectReplies({
      {writeOf(handle(App::kMode), 4, u32(4)), {2}},
      {writeOf(handle(App::kMode), 4, u32(-2)), {2}},
      {writeOf(u32(0xC9100000), 64, u32(1) + u32(1)), {6}},
  });
  // Without the token a write answers 4, and so does the attempt to take the token. Saving answers
  // 254 instead, though level 7 is enough for it.
  session.token = ChangeToken::Locked;
  expectReplies({{writeOf(handle(App::kMode), 4, u32(1)), {4}},
                 {writeOf(u32(0x0A400000), 68, {7, 8, 9}), {4}},
                 {takeToken(true), {4}},
                 {{0x26}, {254}}});
  EXPECT_EQ(corvalin.callbacks().writes.WriteValueRed({App::handleOf(App::kGain)}, recordOf(1.0f)),
            QkStatusCode::WrongState);
  // A refused write must leave neither a line in the log nor a message.
  EXPECT_THAT(app.tuneLog, IsEmpty());
  EXPECT_THAT(app.messages, IsEmpty());
}

TEST_F(Requests, TheStepRuleHoldsWhileTheControlRuns) {
  struct Case {
    float from, to;
    uint8_t status;
  };
  // The accepted steps fit a tenth of the old magnitude plus one percent of that: 10.1 from 100
  // and 5.05 from -50. Near zero a floor of 0.01 takes over, which gives 0.0101. The last case is
  // a step of only five percent, so its status 2 comes from the range and not from the step rule.
  for (const auto [from, to, status] : {Case{100, 110.1f, 0},
                                        {100, 110.2f, 3},
                                        {0, 0.0101f, 0},
                                        {0, 0.0102f, 3},
                                        {0, -0.0101f, 0},
                                        {0, 0.02f, 3},
                                        {-50, -44.95f, 0},
                                        {-50, -44.9f, 3},
                                        {200, 210, 2}}) {
    app.valueOf<float>(App::kGain) = from;
    EXPECT_EQ(ask(writeOf(handle(App::kGain), 32, f32(to))), Bytes{status}) << from << " to " << to;
    EXPECT_EQ(app.valueOf<float>(App::kGain), status == 0 ? to : from);
  }
  const Bytes jump = writeOf(handle(App::kSetpoint), 32, f32(3600));
  EXPECT_EQ(ask(jump), Bytes{3});
  // The same jump passes once this entry is enabled, so the step rule for the setpoint depends on
  // another value of the application.
  app.values[App::kEntryEnabled] = true;
  EXPECT_EQ(ask(jump), Bytes{0});

  const Bytes whenStopped = writeOf(handle(App::kWhenStopped), 1, {1});
  EXPECT_EQ(ask(whenStopped), Bytes{4});
  lockOutputs();
  // A locked control takes the value it refused while running, and lets the gain go from 200 to
  // -200 in one step.
  expectReplies({{whenStopped, {0}}, {writeOf(handle(App::kGain), 32, f32(-200)), {0}}});
}

TEST_F(Requests, AWriteIsLoggedSentStoredAndFollowedUp) {
  lockOutputs();
  // The login supplies the name "uuu" that the log line below must carry.
  ask(loginAt(3));
  expectReplies({
      {writeOf(handle(App::kLagTime), 32, f32(1)), {0}},
      {writeOf(handle(App::kCounter), 4, u32(0x80000000)), {0}},
      {writeOf(handle(App::kStamp), 64, u32(9) + u32(5)), {0}},
      {writeOf(handle(App::kLabel), 80, str("abcdefghi" + std::string(36, 'x'))), {0}},
  });
  // The coefficient was not written by any request; it follows from the lag time, here 2 from 1.
  EXPECT_EQ(app.values[App::kLagCoefficient], 2.0f);
  EXPECT_EQ(app.valueOf<HVTime>(App::kStamp), (HVTime{9, 5}));
  // 45 characters were sent. The slot keeps 38 of them, while the five text messages below carry
  // the first 40, eight to a message.
  EXPECT_EQ(app.valueOf<TextSlot>(App::kLabel).view(), "abcdefghi" + std::string(29, 'x'));
  EXPECT_EQ(app.tuneLog.at(0), "A.LAG.LAG_TAU by uuu");
  const uint32_t xxxx = 0x78787878;
  // The order is checked too: messages follow the order of the writes, and a text is split over
  // consecutive numbers, with 0x61626364 being "abcd".
  EXPECT_THAT(app.messages, ElementsAre(Message{0x9001, 2, 0x3F800000, 0xE8000002}, Message{0x7710, 0x1221, 2, 0},
                                        Message{0x9000, 1, 0x80000000, 0xE8000005}, Message{0x9005, 0, 9, 0xE8009005},
                                        Message{0x9007, 1, 0x61626364, 0x65666768},
                                        Message{0x9008, 1, 0x69787878, xxxx}, Message{0x9009, 1, xxxx, xxxx},
                                        Message{0x900A, 1, xxxx, xxxx}, Message{0x900B, 1, xxxx, xxxx}));
}

TEST_F(Requests, TheConsoleWritesAsATool) {
  const Slot lagTime = App::kRows[App::kLagTime].slot;
  // tune takes a slot instead of a handle and involves no session, so neither level nor token
  // applies. The range still does, and the refused 10.5 leaves no line in the log.
  EXPECT_EQ(corvalin.tune(lagTime, recordOf(10.5f), "console"), QkStatusCode::OutOfRange);
  EXPECT_EQ(corvalin.tune(lagTime, recordOf(10.0f), "console"), QkStatusCode::Success);
  EXPECT_EQ(app.values[App::kLagCoefficient], 20.0f);
  // The log names the password's row but puts "(secret)" where the new text might have shown.
  corvalin.tune(App::kRows[App::kPassword].slot, recordOf(TextSlot("new")), "console");
  EXPECT_THAT(app.tuneLog, ElementsAre("A.LAG.LAG_TAU by console", "A.PASSWORD.IN (secret) by console"));
}

TEST_F(Requests, NoHandleReachesASettingOfTheConsole) {
  const uint32_t row = App::kLanguage;
  app.valueOf<int32_t>(App::kLanguage) = 1;
  // The row exists, yet it answers 1 like a missing one, whichever class bits are put in front of
  // it. In a batch it costs only its own item, and the next one is still read.
  expectReplies({
      {readOf(handle(App::kLanguage)), {1}},
      {readOf(u32(0x04B00000 + row)), {1}},
      {readOf(u32(0x04D00000 + row)), {1}},
      {Bytes{0x28} + handle(App::kLanguage) + handle(App::kLockWrite), {0, 1, 0, 0}},
      {writeOf(handle(App::kLanguage), 4, u32(2)), {1}},
      {writeOf(u32(0x04F00000 + row), 4, u32(2)), {1}},
  });
  EXPECT_EQ(app.valueOf<int32_t>(App::kLanguage), 1);
  // The slot is the way in that remains, and a change made through it is logged like any other.
  EXPECT_EQ(corvalin.tune(App::kRows[App::kLanguage].slot, recordOf(int32_t{3}), "console"), QkStatusCode::Success);
  EXPECT_EQ(app.valueOf<int32_t>(App::kLanguage), 3);
  EXPECT_THAT(app.tuneLog, ElementsAre("A.LANGUAGE.SEL by console"));
}

TEST_F(Requests, ABatchWriteEndsWhereItsItemsCannotBeToldApart) {
  const auto counter = [](uint32_t value) { return handle(App::kCounter) + Bytes{4} + u32(value); };
  const Bytes longText = handle(App::kLabel) + Bytes{80} + str(std::string(200, 'x'));
  // A refused item does not end the batch as long as its length is known: mode fails with 254, the
  // long text is passed over up to its terminator, and the counter is still written. The unknown
  // type 99 and the structure type 68 on a real give no length, so the batch stops there with that
  // item's status as the last one.
  expectReplies({
      {Bytes{0x29} + handle(App::kMode) + Bytes{4} + u32(1) + longText + counter(1), {0, 254, 0, 0}},
      {Bytes{0x29} + counter(2) + handle(App::kGain) + Bytes{99} + counter(3), {0, 0, 5}},
      {Bytes{0x29} + handle(App::kGain) + Bytes{68} + counter(4), {0, 1}},
      {Bytes{0x29} + handle(App::kCounter) + Bytes{4, 0, 0}, {0, 1}},
  });
  // The counter still has the value from the second batch, so the items behind the unreadable ones
  // were not carried out.
  EXPECT_EQ(app.valueOf<int32_t>(App::kCounter), 2);
}

TEST_F(Requests, StructuresCurvesAndWriteableOutputs) {
  std::vector<std::string> changeLog;
  rig.library.symbols().HVLogOLCMsg = [&](std::string_view line) { changeLog.emplace_back(line); };
  const Bytes curve = u32(0x02E00001);
  expectReplies({{writeOf(u32(0x0A400000), 68, {7, 8, 9}), {254}}, {Bytes{0x27} + curve + u16(0) + f32(5), {254}}});
  session.level = 1;
  // A curve is written point by point and keeps what was accepted before a refusal. The 5 stays
  // although the 30 after it fails against the 30 already in third place, and so the curve reads
  // 5, 20, 30. Index 3 lies past its three points.
  expectReplies({
      {writeOf(u32(0x0A400000), 68, {7, 8, 9}), {0}},
      {readOf(u32(0x0A400000)), {0, 7, 8, 9}},
      {Bytes{0x27} + curve + u16(0) + f32(5) + f32(30) + f32(99), {2}},  // the second would not rise
      {Bytes{0x27} + curve + u16(1) + f32(5), {2}},                      // nor would it, from the first
      {Bytes{0x27} + curve + u16(3) + f32(50), {1}},
      {Bytes{0x27} + u32(0x02E00002) + u16(0) + f32(5), {1}},
      {Bytes{0x24} + curve + u32(0), Bytes{0} + f32(5) + f32(20) + f32(30)},
      {writeOf(handle(App::kOutput), 32, f32(1)), {3}},
      {writeOf(handle(App::kOutput), 32, f32(0.01f)), {0}},
      {readOf(handle(App::kOutput)), Bytes{0} + f32(0)},
  });
  EXPECT_THAT(changeLog, ElementsAre("Writeable Output -  was set to 0.010000"));

  // A stopped control takes a curve in any order.
  lockOutputs();
  // 25 now stands before 20, an order that the running control would have refused.
  expectReplies({{Bytes{0x27} + curve + u16(0) + f32(25), {0}},
                 {Bytes{0x24} + curve + u32(0), Bytes{0} + f32(25) + f32(20) + f32(30)}});
}

TEST_F(Requests, SaveValuesTellsOfAFailure) {
  session.level = 6;
  EXPECT_EQ(ask({0x26}), Bytes{254});
  session.level = 7;
  EXPECT_EQ(ask({0x26}), Bytes{0});
  app.saved = persistence::Saved::No;
  EXPECT_EQ(ask({0x26}), Bytes{1});
  // Written, so a restart loads it; only its event tells that a power cut may undo it.
  app.saved = persistence::Saved::NotDurably;
  EXPECT_EQ(ask({0x26}), Bytes{0});
  // Three saves for four requests: the one refused at level 6 never reached the application.
  EXPECT_EQ(app.saves, 3);
}

TEST_F(Requests, Logins) {
  // The password doubles as the platform's answer, see Bench, so each result code can be tried
  // without a real account.
  const auto attempt = [](std::string_view platformAnswer) { return Bytes{0x61} + str("x") + str(platformAnswer); };
  // Request 0x62 with a name and password only looks up a level: it answers 2 for "ab", and the
  // bare 0x62 after it still reports the session's own 11. The refused 0x60 for level 5 changes
  // nothing that the next row depends on, while level 0 is granted with any of the numbers tried
  // and logs the session out.
  expectReplies({
      {loginAt(11), {0, 11}},
      {attempt("7"), {254}},
      {attempt("8"), {2}},
      {attempt("9"), {1}},
      {Bytes{0x62} + str("ab") + str("secret"), {0, 2}},
      {Bytes{0x62} + str("ab"), {1}},
      {{0x62}, {0, 11}},
      {Bytes{0x60, 5} + u32(0), {254}},
      {Bytes{0x60, 0} + u32(9), {0}},
      {{0x62}, {0, 0}},
      {Bytes{0x60, 2} + u32(111), {254}},
      {Bytes{0x60, 1} + u32(222), {0}},
      {{0x62}, {0, 1}},
      {Bytes{0x60, 2} + u32(222), {0}},
      {{0x62}, {0, 2}},
  });
  // The account name from the first login is gone, since the session's present level came from a
  // number and not from an account.
  EXPECT_EQ(session.loginName.view(), "");
  rig.library.symbols().HVPMGetAccountLevel = {};
  EXPECT_EQ(ask(loginAt(1)), Bytes{255});
}

TEST_F(Requests, Identifiers) {
  session.level = 7;
  // Level 7 may set the text of 0x56, but that of 0x53 takes the login at 11. Sending "!Delete
  // Identifier" removes the name that was set, and the default "kest" shows again.
  expectReplies({
      {{0x57}, Bytes{0} + str("Kest 700")},
      {{0x51}, Bytes{0} + str("RTOS 1.04-2")},
      {Bytes{0x56} + str("Plant B"), {0}},
      {{0x55}, Bytes{0} + str("Plant B")},
      {Bytes{0x53} + str("Unit 2"), {254}},
      {loginAt(11), {0, 11}},
      {Bytes{0x53} + str("Unit 2"), {0}},
      {{0x52}, Bytes{0} + str("Unit 2")},
      {Bytes{0x53} + str("!Delete Identifier"), {0}},
      {{0x52}, Bytes{0} + str("kest")},
  });
  // The level is still 11 here, so both refusals come from the missing token.
  session.token = ChangeToken::Locked;
  expectReplies({{Bytes{0x56} + str("x"), {254}}, {Bytes{0x53} + str("x"), {254}}});
}

TEST_F(Requests, AResetFollowsAShutdownAndWaitsForTheNextConnect) {
  session.level = 11;
  expectReplies({{{0x11}, {1}}, {{0x10}, {1}}});
  rig.platform().outputLock._SYS_INFO_LOCK_PER = true;
  EXPECT_EQ(ask({0x11}), Bytes{0});
  // A granted shutdown only raises this flag; SetIOLock below is what locks the outputs.
  EXPECT_TRUE(app.state.IoLockRequested);

  corvalin.callbacks().commands.SetIOLock();
  expectReplies({{{0x12}, {0, 1}}, {{0x10}, {0}}});
  EXPECT_THAT(rig.events(), IsEmpty());
  app.state._SYS_INFO_STOP_PER = false;
  // The accepted reset is tried at this connect and fails on the stop permissive withdrawn after
  // the request. Connecting also drops the level to 0, hence the new login below.
  rig.run([&] { layer.Connect(session); });
  EXPECT_EQ(session.level, 0);

  app.state._SYS_INFO_STOP_PER = true;
  expectReplies({{loginAt(11), {0, 11}}, {{0x10}, {0}}});
  // Two connects but one "Resetting Control": the first uses up the request, so the second does
  // not reset again.
  rig.run([&] { layer.Connect(session), layer.Connect(session); });
  EXPECT_THAT(rig.events(), ElementsAre(support::state(3, "Can not unlock because SYS_INFO->STOP_PER field is FALSE."),
                                        support::event(4, "Resetting Control")));
}

// A shutdown needs the service level, the lock permissive and the change token; a reset needs the level, the outputs
// locked, the stop permissive and the token. Each row takes one of them away.
TEST_F(Requests, ShutdownAndResetEachNeedAllTheirPermissives) {
  const struct {
    uint8_t request;
    int level;
    bool lockPermissive, stopPermissive, locked;
    ChangeToken token;
    uint8_t status;
  } cases[] = {
      {0x11, 10, true, true, false, ChangeToken::Allowed, 254}, {0x11, 11, false, true, false, ChangeToken::Allowed, 1},
      {0x11, 11, true, true, false, ChangeToken::Locked, 1},    {0x11, 11, true, true, false, ChangeToken::Allowed, 0},
      {0x10, 11, true, true, false, ChangeToken::Allowed, 1},   {0x10, 10, true, true, true, ChangeToken::Allowed, 254},
      {0x10, 11, true, false, true, ChangeToken::Allowed, 1},   {0x10, 11, true, true, true, ChangeToken::Locked, 1},
      {0x10, 11, true, true, true, ChangeToken::Allowed, 0},
  };
  // Locking is one way, so the rows with unlocked outputs must come before the locked ones. The
  // shutdown granted in the fourth row does not disturb this, because it merely requests the lock.
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    session.level = c.level;
    session.token = c.token;
    rig.platform().outputLock._SYS_INFO_LOCK_PER = c.lockPermissive;
    app.state._SYS_INFO_STOP_PER = c.stopPermissive;
    if (c.locked) lockOutputs();
    EXPECT_EQ(ask({c.request}), Bytes{c.status});
  }
}

// Symbol "a" has no limits or value and "b" has all three records, so the replies show both the
// short and the long form of an entry.
struct TwoSymbols final : SymbolTable {
  uint16_t size() const override { return 2; }
  SymbolEntry entry(uint16_t number) const override {
    if (number == 1) return {"a", {{7}, 1, TypeCode::Boolean}};
    return {"b", {{8}, 2, TypeCode::Integer}, recordOf(0), recordOf(9), recordOf(5)};
  }
};

struct MockLoader : ProgramLoader {
  MOCK_METHOD(QkStatusCode, programmingAllowed, (const Session&), (override));
  MOCK_METHOD(void, beginProgramming, (uint32_t, uint32_t), (override));
  MOCK_METHOD(QkStatusCode, writeToProgramMemory, (uint32_t, uint16_t), (override));
  MOCK_METHOD(QkStatusCode, endProgramming, (), (override));
  virtual ~MockLoader() = default;
};

TEST_F(Requests, AControlMayOfferSymbolsAndProgramming) {
  const TwoSymbols symbols;
  testing::NiceMock<MockLoader> loader;
  // Only this copy gets the symbols and the loader; the fixture's own layer goes on without them.
  CorvalinClassicDescriptor callbacks = corvalin.callbacks();
  callbacks.symbols = &symbols;
  callbacks.loader = &loader;
  RequestLayer other(callbacks);

  const Bytes second = str("b") + u32(8) + Bytes{2, 4} + u32(0) + u32(9);
  // The reply repeats the first number asked for, then lists the symbols from there to the end of
  // the table; asking with 9 when there are two is no error. Request 0x2A adds the type and value,
  // here 5, and a start at 2 is past the end.
  EXPECT_EQ(ask(other, {0x22, 0, 0, 0, 9}), (Bytes{0, 0, 0} + str("a") + u32(7) + Bytes{1, 1} + second));
  EXPECT_EQ(ask(other, {0x2A, 0, 1, 0, 1}), (Bytes{0, 0, 1} + second + Bytes{1, 4} + u32(5)));
  EXPECT_EQ(ask(other, {0x22, 0, 2, 0, 1}), Bytes{1});

  const Bytes begin = Bytes{0x44} + u32(1) + u32(2);
  // Programming is refused while the control runs, whatever the loader allows, and accepted once
  // the outputs are locked.
  EXPECT_EQ(ask(other, begin), Bytes{2});
  lockOutputs();
  EXPECT_EQ(ask(other, begin), Bytes{0});
  // As with a reset, the accepted request is carried out at the next connect, with the two numbers
  // it was sent with.
  EXPECT_CALL(loader, beginProgramming(1, 2));
  other.Connect(session);
}

}  // namespace
}  // namespace kest::service
