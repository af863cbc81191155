// Any bytes as the tunables file, the value log and the trend log's configuration file. An odd first byte puts the
// right heading before the rest.
#include "persistence/small_application.h"
#include "persistence/trend_configuration.h"
#include "persistence/tunables_file.h"
#include "persistence/value_log.h"
#include "support/rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kest;
  using namespace kest::persistence;
  if (size == 0) return 0;
  const auto file = [&](const std::string& heading) {
    return std::string(data[0] % 2 == 1 ? heading : "").append(platform::textOf({data + 1, size - 1}));
  };
  const std::string saveFile = file(std::string(kTunablesTitle) + "\n" + kApplicationLine);
  parseTunables(platform::bytesOf(saveFile), kTables, 2);

  support::Rig rig;
  rig.folder.write("APP.nlg", saveFile);
  rig.folder.write(TrendConfiguration::kFileName, file("HALVORAN DATA_LOG_M Configuration File\n"));
  rig.run([&] {
    ValueLog(rig.platform(), kTables.identity).EEget(data[0] - 2);
    TrendConfiguration configuration(rig.platform(), kTables);
    configuration.loadStatic({}, 2048);
    configuration.readDynamicConfiguration();
  });
  return 0;
}
