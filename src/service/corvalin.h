// The service protocol, through which engineering tools and the operator display reach the control. It owns the
// callbacks, the transports and their two tasks.
#pragma once

#include "service/serial_transport.h"
#include "service/tcp_transport.h"

namespace kest::service {

class Corvalin {
 public:
  struct Settings {
    bool tcp = true;
    size_t serialSessions = 0;
    SecurityLevels levels;
  };

  // Making one starts nothing. Its tasks must be gone before it is.
  Corvalin(platform::Platform& platform, executive::SystemState& state, Control& control,
           const ApplicationTables& tables, ValueMemory& values, FurtherTables further = {})
      : context_{platform, state, control, tables, values, std::move(further)} {}
  Corvalin(const Corvalin&) = delete;
  Corvalin& operator=(const Corvalin&) = delete;

  void InitializeCorvalin(const Settings& settings);
  // Takes half a second. False when a task could not be ended.
  bool CorvalinClose();
  bool IsCorvalinRunning() const { return CorvalinRunning; }

  // Writes a value as a tool at the highest level would, but without the step rule, and also a setting that no tool
  // reaches. For the machine's own console.
  QkStatusCode tune(Slot slot, const QkValueRecord& record, std::string_view user);

  const CorvalinClassicDescriptor& callbacks() { return callbacks_; }
  SerialTransport& serial() { return serial_; }
  std::span<const QkTcpPortEntry, kTcpSessionCount> QKTcpPorts() const { return tcp_.ports(); }

 private:
  void QK_SLAVE();
  void TCP_LISTENER();
  uint32_t slaveStackBytes() const;
  void endTask(platform::TaskId& task);

  Context context_;
  ValueReads reads_{context_};
  ValueWrites writes_{context_};
  Logins logins_{context_};
  Identifiers identifiers_{context_};
  ControlCommands commands_{context_};
  CorvalinClassicDescriptor callbacks_{reads_, writes_, logins_, identifiers_, commands_};
  RequestLayer requests_{callbacks_};
  TcpTransport tcp_{context_, requests_};
  SerialTransport serial_{context_, requests_};

  bool CorvalinRunning = false;
  bool serving_ = false;
  platform::TaskId _QK_SLAVEpid = platform::TaskId::None;
  platform::TaskId _TCP_LISTENERpid = platform::TaskId::None;
};

}  // namespace kest::service
