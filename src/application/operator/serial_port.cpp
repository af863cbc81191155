// The settings of the serial port COMM1. The housekeeping task hands a change to the driver, one in each of its passes.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kComm1Device = 1;

}  // namespace

void serialPort(Diagram& diagram) {
  Block port = diagram.sheet("CNFG_SIO").block("COMM1_PORT");
  port.initially(port.external<int32_t>("SIO_PORT"), kComm1Device);
  auto status = port.external<int32_t>("P_STATUS");
  port.initially(status, 1);
  diagram.publish(status);
  diagram.publish(port.external<bool>("FAULT"));
  diagram.publish("comm1Flush", port.take("P_FLUSH", Bool(tunable(false))));

  // Each is a code that counts from 1.
  const auto setting = [&](const char* field, int byDefault, int codes) -> AnyInput {
    return port.take(field, Int(tunable(byDefault, 1, codes)));
  };
  diagram.publishAll("comm1Settings",
                     {
                         setting("BAUD", 8, 12),     // 110, 300, 600, 1200, 1800, 2400, 4800, 9600 ... 115200
                         setting("BITS", 2, 2),      // seven, eight
                         setting("STOP", 1, 3),      // one, two, one and a half
                         setting("PARITY", 1, 5),    // none, odd, and three times even
                         setting("MODE", 1, 2),      // lines, characters
                         setting("FLOW", 1, 3),      // none, XON/XOFF, none
                         setting("ECHO", 1, 2),      // off, on
                         setting("END_LINE", 3, 3),  // LF, CR, CR LF
                         setting("CR_MODE", 2, 2),   // a CR becomes LF, is dropped
                         setting("DRIVER", 1, 2),    // RS-232, RS-485
                     });
}

}  // namespace kest::application
