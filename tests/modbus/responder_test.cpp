#include "modbus/responder.h"

#include <gmock/gmock.h>

#include "fake_controller.h"

namespace kest::modbus {
namespace {

using testing::Each;
using testing::ElementsAre;
using Message = FakeController::Message;

class ResponderTest : public testing::Test {
 protected:
  ResponderTest() { enableWrites(true); }

  void enableWrites(bool on) { values[instance.coilWriteEnable] = values[instance.registerWriteEnable] = on; }

  std::string ask(const std::string& request) {
    controller.sent.clear();
    writer.CheckRedundantCpusModbusSlave();
    ModbusFrame frame = frameOf(request);
    return responder.answer(frame, {.bits = 1888, .registers = 118}) ? support::toHex(frame.bytes()) : "";
  }

  void expectReplies(std::initializer_list<std::pair<std::string, std::string>> cases) {
    for (const auto& [request, reply] : cases) EXPECT_EQ(ask(request), reply) << request;
  }

  std::array<bool, 12> coils{};
  std::array<int16_t, 3> holding{};
  const std::array<bool, 10> discretes{true, false, true, true, true, false, false, false, false, true};
  const std::array<int16_t, 2> inputs{0x1234, -2};

  const ModbusSlaveInstance instance{.index = 7,
                                     .coils = {coils},
                                     .discreteInputs = {discretes},
                                     .inputRegisters = {inputs, 0x100},
                                     .holdingRegisters = {holding},
                                     .coilWriteEnable = {0},
                                     .registerWriteEnable = {1},
                                     .errorCount = {0},
                                     .transactionCount = {1},
                                     .exception = {2}};
  FakeController controller;
  ValueMemory values{MemoryLayout{SlotCounts{2}, SlotCounts{}, SlotCounts{3}}};
  PairWriter writer{controller, values, instance.index};
  Responder responder{instance, values, writer};
};

TEST_F(ResponderTest, ReadsGiveZerosPastTheImageAndPastTheQuantity) {
  expectReplies({
      {"01 02 00 00 00 03", "01 02 01 05"},
      {"01 02 00 02 00 11", "01 02 03 87 00 00"},
      {"01 04 01 01 00 03", "01 04 06 FF FE 00 00 00 00"},
      {"01 04 01 00 00 00", "01 04 00"},
  });
  EXPECT_EQ(support::fromHex(ask("01 03 00 00 00 76")).size(), 239u);
  EXPECT_EQ(support::fromHex(ask("01 01 00 00 07 60")).size(), 239u);
}

TEST_F(ResponderTest, RefusesWithTheFirstFailingCheckAndWritesNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {"01 07", "01 87 01"},
      {"01 08 00 01 00 00", "01 88 01"},
      {"01 01 00 0C FF FF", "01 81 02"},
      {"01 04 00 FF 00 01", "01 84 02"},  // below the base
      {"01 05 00 0C FF 00", "01 85 02"},
      {"01 06 00 03 00 01", "01 86 02"},
      {"01 0F 00 0B 00 02 01 03", "01 8F 02"},
      {"01 10 00 02 00 02 04 00 01 00 01", "01 90 02"},
      {"01 02 00 00 07 61", "01 82 03"},
      {"01 03 00 00 00 77", "01 83 03"},
      {"01 05 00 00 12 34", "01 85 03"},
      {"01 0F 00 00 00 09 02 FF", "01 8F 03"},
      {"01 10 00 00 00 02 04 00 01 00", "01 90 03"},
      // Truncated.
      {"01 06 00 00 12", "01 86 03"},
      {"01 05 00 00", "01 85 03"},
      {"01 03 00", "01 83 03"},
      {"01 08 00", "01 88 03"},
      {"01 10 00 00 00 00", "01 90 03"},
  };
  for (const auto& [request, reply] : cases) {
    EXPECT_EQ(ask(request), reply) << request;
    EXPECT_EQ(values[instance.exception], support::fromHex(reply)[2]) << request;
  }
  EXPECT_EQ(ask("01"), "");

  EXPECT_EQ(values[instance.errorCount], std::ssize(cases));
  EXPECT_EQ(values[instance.transactionCount], std::ssize(cases));
  EXPECT_THAT(coils, Each(false));
  EXPECT_THAT(holding, Each(0));
}

TEST_F(ResponderTest, ADisabledWriteIsAnsweredAsDone) {
  enableWrites(false);
  expectReplies({
      {"01 05 00 00 FF 00", "01 05 00 00 FF 00"},
      {"01 05 FF FF 12 34", "01 05 FF FF 12 34"},
      {"01 06 00 00 00 07", "01 06 00 00 00 07"},
      {"01 0F 00 00 00 02 01 03", "01 0F 00 00 00 02"},
      {"01 10 00 00 00 01 02 00 07", "01 10 00 00 00 01"},
      {"01 0F 00 0B 00 02 01 03", "01 8F 02"},
  });
  EXPECT_THAT(coils, Each(false));
  EXPECT_THAT(holding, Each(0));
}

TEST_F(ResponderTest, OffersEveryChangeToThePartnerFirst) {
  const Message counted{0x2201, 1, 0, 0};
  ask("01 05 00 03 00 00");
  EXPECT_THAT(controller.sent, ElementsAre(counted, Message{0x2208, 7, 0x50000, 3}));
  ask("01 06 00 01 00 00");
  EXPECT_THAT(controller.sent, ElementsAre(counted));
  ask("01 10 00 01 00 02 04 00 00 FF FE");
  EXPECT_THAT(controller.sent, ElementsAre(counted, Message{0x2208, 7, 0x6FFFE, 2}));
  ask("01 07");
  EXPECT_THAT(controller.sent, ElementsAre(counted, Message{0x9000, 0, 1, 0}, Message{0x9000, 2, 1, 0}));

  controller.accepts = false;
  ask("01 10 00 02 00 01 02 00 05");
  EXPECT_THAT(holding, ElementsAre(0, 0, -2));
  EXPECT_EQ(values[instance.transactionCount], 4);
}

TEST_F(ResponderTest, SendsUnchangedElementsForAWhileOnceThePartnerIsBack) {
  controller.pair = true;
  const auto elementsSent = [this] {
    ask("01 0F 00 00 00 02 01 00");
    return controller.sent.size() - 1;
  };
  EXPECT_EQ(elementsSent(), 0u);
  controller.backupStatus = 0;
  for (int round = 0; round < 10; ++round) EXPECT_EQ(elementsSent(), 2u);
  EXPECT_EQ(elementsSent(), 0u);
}

}  // namespace
}  // namespace kest::modbus
