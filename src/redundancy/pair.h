// The layer that lets two CPUs run as a redundant pair: one drives the I/O, and the other stands ready to take over.
//
// On a single CPU it is never started. It then only lets every change through, and counts the heartbeats that it
// misses.
#pragma once

#include "redundancy/backup_io.h"
#include "redundancy/fragments.h"
#include "redundancy/handshake.h"
#include "redundancy/heartbeat.h"
#include "redundancy/message_receiver.h"

namespace kest::redundancy {

class Pair {
 public:
  explicit Pair(const Controller& controller);
  Pair(const Pair&) = delete;
  Pair& operator=(const Pair&) = delete;

  // Every change to the running application passes here first, and is applied locally when this gives true.
  bool SendSysMessage(const platform::PairSysMessage& message) { return sender.SendKestRedMessage(message); }

  // Starts the streams and the pair task, which waits for the start barrier.
  void InitRedundant();
  // Finds the partner and this CPU's role, which can take half a minute. False when this CPU must not run.
  bool SyncRedundant();
  void EndRedundant();

  // The dumps and clears of the debug counters, for the shell.
  std::vector<std::pair<std::string_view, std::function<void()>>> shellFunctions();

  Streams streams;
  Context context;
  Roles roles{context};
  MessageSender sender{context};
  MessageReceiver receiver{context};
  MemoryImage image{context};
  Fragments fragments{context};
  BackupIo backupIo{context};
  Compatibility records{context};
  FrameClock clock{context};
  Supervision supervision{context, roles};
  Heartbeat heartbeat{context, roles, supervision, clock, records};
  Handshake handshake{context, records, roles, supervision, image};

 private:
  void receive(Stream stream, Bytes payload);
  void KestRedResync();
  void lookAfterBackup();

  platform::TaskId task_ = platform::TaskId::None;
  bool backupWasInStep_ = false;
  int passesSincePickupCheck_ = 0;
};

}  // namespace kest::redundancy
