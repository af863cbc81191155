// The words that the backup sends to the SysCon every 50 ms. What they hold is the application's choice.
#pragma once

#include "redundancy/context.h"

namespace kest::redundancy {

class BackupIo {
 public:
  static constexpr uint32_t kRunningMarker = 0x55551044;  // in word 0, once the backup has settled

  explicit BackupIo(Context& context) : context_(context) {}

  // A word beyond the buffer is not written, and reads 0.
  void loadBackupDataToBuf(size_t word, float value) { write(outgoing(), word, value); }
  void loadBackupDataToBufInt(size_t word, int32_t value) { write(outgoing(), word, value); }
  float GetLocalDataFromBuf(size_t word) const { return read<float>(outgoing(), word); }
  float GetBackupDataFromBuf(size_t word) const { return read<float>(_BackupIOValuesIn, word); }
  int32_t GetBackupDataFromBufInt(size_t word) const { return read<int32_t>(_BackupIOValuesIn, word); }

  // One pass of the pair task.
  void exchange();
  void RecvBackupIoValues(Bytes payload);

 private:
  template <class T>
  static void write(std::span<uint8_t> buffer, size_t word, T value) {
    if (word < wordCount(buffer)) setWord(buffer, word, value);
  }
  template <class T>
  static T read(Bytes buffer, size_t word) {
    return word < wordCount(buffer) ? wordAt<T>(buffer, word) : T{};
  }

  std::span<uint8_t> outgoing() const { return context_.streams.payload(Stream::BackupIoMessage); }

  Context& context_;
  std::array<uint8_t, kBackupIoBytes> _BackupIOValuesIn{};
  int passesAsBackup_ = 0;
  int passesSinceSend_ = 0;
};

}  // namespace kest::redundancy
