// CAN network 1, with the two valve positioners: their commands and feedback, identities and tracking limits.
#include "field/positioner_network.h"

#include <utility>

#include "generated/handles.h"
#include "values/convert.h"

namespace kest::field {
namespace {

using canopen::CanData;
using canopen::SdoFrame;

CanNetwork::Description describeNetwork() {
  return {
      .controller = 0,
      .pdos = {.receive = 16, .transmit = 21, .transmitInUse = 16},
      .transmitSlots = 21,
      .NODE_ID = generated::CNFG_CAN1_NETWORK1_NODE_ID,
      .HB_PDCR_RT = generated::CNFG_CAN1_NETWORK1_HB_PDCR_RT,
      .NMT_MSTR = generated::CNFG_CAN1_NETWORK1_NMT_MSTR,
      .bitRateCode = generated::CNFG_CAN1_NETWORK1_CAN_BAUD,
      .resetRequest = generated::CNFG_CAN1_CAN1_RST_OS_ONE_SHOT,
      .STATE = generated::CNFG_CAN1_NETWORK1_STATE,
      .NMT_STATUS = generated::CNFG_CAN1_NETWORK1_NMT_STATUS,
      .RCV_MASK = generated::CNFG_CAN1_NETWORK1_RCV_MASK,
  };
}

// A positioner has eight PDOs each way, whose COB-IDs are its node id above these.
constexpr size_t kPdos = 8;
// Node ids up to 31 keep these ranges apart: the fifth feedback PDO of node 31 has 0x1E0 + 0x1F =
// 0x1FF, just below the first command base. Node 33 would get 0x201 there, which is also the first
// command of node 1.
constexpr std::array<uint32_t, kPdos> kFeedbackBases{0x180, 0x280, 0x380, 0x480, 0x1E0, 0x2E0, 0x3E0, 0x4E0};
constexpr std::array<uint32_t, kPdos> kCommandBases{0x200, 0x300, 0x400, 0x500, 0x260, 0x360, 0x460, 0x560};

// Places among a positioner's PDOs.
constexpr size_t kCommandPdo = 0;
constexpr size_t kLimitsPdo = 1;
constexpr size_t kSecondCommandPdo = 4;
constexpr size_t kFirstMeasurementPdo = 1;
constexpr size_t kFirstStatusWordPdo = 5;

constexpr uint16_t kCommandLength = 4;
constexpr uint8_t kGoToShutdownBit = 1 << 0;
constexpr uint8_t kResetBit = 1 << 2;
constexpr uint8_t kAnalogPrimaryBit = 1 << 3;
constexpr uint8_t kAnalogBackupBit = 1 << 4;

constexpr uint32_t kTaskStackBytes = 8192;
constexpr int kTaskPriority = 39;
constexpr uint32_t kTaskStartDelayMs = 2000;
constexpr uint32_t kIdentityPassMs = 200;
constexpr uint32_t kReplyPollMs = 50;
// Forty polls of 50 ms give a reply 2 s, so a silent positioner holds up the identity task for 14
// s over its seven sub-indexes.
constexpr int kReplyPolls = 40;
constexpr uint32_t kSlowMessageMs = 375;
constexpr uint32_t kDisabledPollMs = 10;

// RD_ID_STAT has four bits for each sub-index, and those of the last are the lowest.
constexpr uint8_t kIdentityEntries = 7;
enum IdentityStatus : int32_t { kRead = 1, kBadReply = 2, kNoReply = 3 };

// 600 counts to the percent, and 0 % is 2500.
uint16_t encodePosition(float percent) {
  // A demand out of range jumps to an end code instead of being scaled: 105 % still gives about
  // 65500, but anything above it 65535, and anything below -4.16 % gives 0.
  if (percent > 105.0f) return UINT16_MAX;
  if (percent < -4.16f) return 0;
  return saturate<uint16_t>((percent + 4.1666665f) * 600.0f);
}

// The code becomes an int before the subtraction, so codes under 2500 come out negative instead of
// wrapping: 0 gives about -4.17 %, and 32500 gives 50 %.
float decodePosition(uint16_t code) { return static_cast<float>(code - 2500) * 0.0016666667f; }

// 750 counts to the unit, and 0 is 32500. Rounded twice, that code would miss 0 by more.
float decodeCurrent(uint16_t code) { return std::fmaf(code, 0.0013333333f, -43.333332f); }

// Fills the entries of `list` that the given one of the PDOs that carry it holds.
template <class Word, class T>
void decodeWords(const CanData& data, std::span<T> list, size_t pdo) {
  constexpr size_t kWords = sizeof data / sizeof(Word);
  // Words past the end of the list are dropped. The seventh PDO is the second with status words,
  // so it fills entries 4 to 7.
  for (size_t k = 0; k < kWords && pdo * kWords + k < list.size(); ++k) {
    list[pdo * kWords + k] = loadLittle<Word>(std::span(data).subspan(k * sizeof(Word)));
  }
}

// With no data, clears what the PDO carries.
void decodeFeedback(const PositionerBlock& block, size_t pdo, const std::optional<CanData>& received) {
  const CanData data = received.value_or(CanData{});
  if (pdo >= kFirstStatusWordPdo) return decodeWords<uint16_t>(data, block.statusWords, pdo - kFirstStatusWordPdo);
  if (pdo >= kFirstMeasurementPdo) return decodeWords<float>(data, block.measurements, pdo - kFirstMeasurementPdo);

  // Zero bytes would not read as 0 here, because both scales have an offset: they would give about
  // -4.17 % and -43.3. A missing PDO is therefore set to 0 outright.
  block.POS_FDBK = received ? decodePosition(loadLittle<uint16_t>(data)) : 0.0f;
  block.CUR_FDBK = received ? decodeCurrent(loadLittle<uint16_t>(std::span(data).subspan(2))) : 0.0f;
  for (size_t bit = 0; bit < block.statusBits.size(); ++bit) block.statusBits[bit] = (data[4] >> bit & 1) != 0;
}

}  // namespace

PositionerNetwork::PositionerNetwork(const NetworkContext& context,
                                     std::span<platform::CanControllerConfig> controllers)
    : CanNetwork(context, controllers, describeNetwork()) {}

bool PositionerNetwork::enabled() const { return COisused && values_[generated::CNFG_CAN1_NETWORK1_CAN_NTW_EN]; }

// Gives the first positioner slots 0 to 7 in both PDO tables and the second 8 to 15, a layout that
// the feedback, the commands and the slow messages count on. Each also gets the SDO client of its
// own index, whose reply buffer readIdentity polls.
void PositionerNetwork::addressDevices() {
  for (size_t positioner = 0; positioner < kPositionerCount; ++positioner) {
    const auto nodeId = static_cast<uint8_t>(values_[generated::RZV_NOD_ID[positioner]]);
    addressClient(positioner, nodeId);

    identityRequests_[positioner].pending = true;
    // The IdentityStatus codes start at 1, so a digit of 0 means that the sub-index has not been
    // read since.
    values_[generated::RZV_RD_ID_STAT[positioner]] = 0;
    for (size_t k = 0; k < kIdentityEntries; ++k)
      values_[generated::RZV_IDENTITY[positioner * kIdentityEntries + k]] = 0;

    const auto shownIds = std::span(generated::RZV_MSG_IDOUT).subspan(positioner * 2 * kPdos);
    for (size_t k = 0; k < kPdos; ++k) {
      configure(profile_.RxPdoCommunicationTable[positioner * kPdos + k], kFeedbackBases[k] + nodeId);
      configure(profile_.TxPdoCommunicationTable[positioner * kPdos + k], kCommandBases[k] + nodeId);
      values_[shownIds[k]] = static_cast<int32_t>(kFeedbackBases[k] + nodeId);
      values_[shownIds[kPdos + k]] = static_cast<int32_t>(kCommandBases[k] + nodeId);
    }
  }
}

// While the network is disabled the outputs keep their last values, time-outs included, and no
// command is sent.
void PositionerNetwork::positioner(const PositionerBlock& block) {
  if (!enabled()) return;
  const size_t firstSlot = static_cast<size_t>(block.number - 1) * kPdos;
  takeFeedback(block, firstSlot);
  sendCommand(block, firstSlot);
}

void PositionerNetwork::takeFeedback(const PositionerBlock& block, size_t firstSlot) {
  // Both time-out outputs are joined in one mask, with bit 0 for the first PDO, so that the loop
  // can treat all eight alike. They are split again after it.
  int32_t timedOut = block.slowTimeouts | (block.MSG_TO1 ? 1 : 0);
  for (size_t pdo = 0; pdo < kPdos; ++pdo) {
    const int32_t bit = 1 << pdo;
    const std::optional<CanData> data = takePdo(firstSlot + pdo);
    block.arrived[pdo] = data.has_value();
    trackArrival(data.has_value(), periodMs(RateGroup::R10), block.ageMs[pdo], block.intervalMs[pdo]);

    // A silence expires once: from then on the bit is set, and the cleared values are not written
    // again. Until then a PDO that has not come keeps its last values. One that arrives clears its
    // bit whatever its age. If the third PDO falls silent, bit 2 makes slowTimeouts 4 and raises
    // MSG_TO2.
    const bool expires = (timedOut & bit) == 0 && block.ageMs[pdo] >= (pdo == 0 ? block.TIMEOUT1 : block.TIMEOUT2);
    if (!data && !expires) continue;
    decodeFeedback(block, pdo, data);
    timedOut = data ? timedOut & ~bit : timedOut | bit;
  }
  block.slowTimeouts = timedOut & ~1;
  block.MSG_TO1 = (timedOut & 1) != 0;
  block.MSG_TO2 = block.slowTimeouts != 0;
}

void PositionerNetwork::sendCommand(const PositionerBlock& block, size_t firstSlot) {
  CanData& command = profile_.TxPdoData[firstSlot + kCommandPdo];
  storeLittle(command, encodePosition(block.demand));
  command[2] = (block.goToShutdown ? kGoToShutdownBit : 0) | (block.reset ? kResetBit : 0) |
               (block.analogIsPrimary ? kAnalogPrimaryBit : 0) | (block.analogIsBackup ? kAnalogBackupBit : 0);
  command[3] = block.AUTODET_RQ ? 1 : 0;
  block.RZV = block.demand;
  // The call numbers PDOs from 1 and the tables count from 0, so the second positioner's command
  // lies in slot 8 and goes out as PDO 9.
  image_.CanOpenSendPdoNow(firstSlot + kCommandPdo + 1, kCommandLength);

  // Only staged: nothing asks for this PDO to be sent.
  storeLittle(profile_.TxPdoData[firstSlot + kSecondCommandPdo], static_cast<uint16_t>(block.RES_ER_MD));
}

void PositionerNetwork::startTasks() {
  slowMessageTask_ =
      os().HVOS_CreateProcess([this] { CANOPEN_RZVSlowMsg0(); }, kTaskStackBytes, kTaskPriority, "_CANOPEN_RZVSlowMsg");
  identityTask_ = os().HVOS_CreateProcess([this] { RZV_Tx_Rcv_Identity0(); }, kTaskStackBytes, kTaskPriority,
                                          "_RZV_Tx_Rcv_Identity");
}

void PositionerNetwork::endTasks() {
  // Neither task returns by itself, so both are killed. Each id is swapped for None, so a second
  // call kills nothing.
  for (platform::TaskId* task : {&slowMessageTask_, &identityTask_}) {
    if (*task != platform::TaskId::None) os().HVOS_KillProcess(std::exchange(*task, platform::TaskId::None));
  }
}

void PositionerNetwork::RZV_Tx_Rcv_Identity0() {
  os().HVOS_SleepMillisec(kTaskStartDelayMs);
  for (;;) {
    os().HVOS_SleepMillisec(kIdentityPassMs);
    if (!enabled() || !context_.hardware.VmeMasterController) continue;
    for (size_t positioner = 0; positioner < kPositionerCount; ++positioner) serveIdentityRequest(positioner);
  }
}

// One pass reads the identity and sets done, and the next drops pending. A trigger that still
// stands sets pending again, but done then blocks a second reading. Since done is cleared in a
// pass that finds nothing pending, the trigger has to go off for a pass before it can ask again. A
// pending request waits while the network is not started.
void PositionerNetwork::serveIdentityRequest(size_t positioner) {
  IdentityRequest& request = identityRequests_[positioner];
  const bool started = values_[description_.STATE] == kStarted;
  if (started && values_[generated::RZV_RD_ID_TRG[positioner]]) request.pending = true;

  if (!request.pending) {
    request.done = false;
  } else if (started && request.done) {
    request.pending = false;
  } else if (started) {
    request.done = true;
    for (uint8_t subIndex = 1; subIndex <= kIdentityEntries; ++subIndex) readIdentity(positioner, subIndex);
  }
}

void PositionerNetwork::readIdentity(size_t positioner, uint8_t subIndex) {
  canopen::SdoReplyBuffer& buffer = profile_.ResponseDataSdo[positioner];
  // Cleared before the request goes out, so that a count left by an earlier reply does not end the
  // wait at once.
  buffer.counter = 0;
  const SdoFrame request{canopen::sdo::kUpload, canopen::kIdentityObject, subIndex};
  image_.CanOpenSendNmtNow(profile_.cSdo[positioner].clientToServer, request.encode(), SdoFrame::kLength);
  for (int poll = 0; poll < kReplyPolls && buffer.counter == 0; ++poll) os().HVOS_SleepMillisec(kReplyPollMs);

  const SdoFrame reply = SdoFrame::decode(buffer.data);
  // The reply's own value is put into the comparison, so the command, index and sub-index decide.
  // A late answer to another sub-index counts as kBadReply.
  const bool expected = reply == SdoFrame{canopen::sdo::kUploaded4, request.index, subIndex, reply.value};
  const IdentityStatus status = buffer.counter == 0 ? kNoReply : expected ? kRead : kBadReply;
  values_[generated::RZV_IDENTITY[positioner * kIdentityEntries + subIndex - 1]] =
      status == kRead ? static_cast<int32_t>(reply.value) : 0;

  // Sub-index 1 has the highest of the seven digits, at bit 24. Seven good replies give 0x1111111,
  // and silence on sub-index 2 alone gives 0x1311111.
  const int shift = 4 * (kIdentityEntries - subIndex);
  int32_t& statuses = values_[generated::RZV_RD_ID_STAT[positioner]];
  statuses = (statuses & ~(0xF << shift)) | status << shift;
}

void PositionerNetwork::CANOPEN_RZVSlowMsg0() {
  os().HVOS_SleepMillisec(kTaskStartDelayMs);
  // The positioners take turns, one message every 375 ms, so each gets its limits about every 750
  // ms.
  for (size_t positioner = 0;; positioner = (positioner + 1) % kPositionerCount) {
    if (!enabled()) {
      os().HVOS_SleepMillisec(kDisabledPollMs);
      continue;
    }
    const size_t slot = positioner * kPdos + kLimitsPdo;
    const std::span data(profile_.TxPdoData[slot]);
    storeLittle(data, values_[generated::RZV_TRK_ALM_LM[positioner]]);
    storeLittle(data.subspan(sizeof(float)), values_[generated::RZV_TRK_SD_LIM[positioner]]);
    image_.CanOpenSendPdoNow(slot + 1, data.size());
    os().HVOS_SleepMillisec(kSlowMessageMs);
  }
}

}  // namespace kest::field
