// Who the application is, and the write levels of settings that state none.
#include "generator/diagram.h"
#include "values/tables.h"

namespace kest::application {
namespace {

// The tunables file is positional, and is discarded when it bears another date. So change the date whenever a saved
// value is added, removed or renamed, and never otherwise.
constexpr const char* kGenerationDate = "Sat Dec 26 12:00:00 2026";

constexpr const char* kApplicationName = "KEST700-0001_A";
constexpr std::array kDesignFiles{DesignFile{"KEST700-0001_A.bdx", kGenerationDate}};

constexpr int kServiceLevel = 2;
constexpr int kConfigureLevel = 3;

// What is adopted only while the outputs are locked needs the configure level.
int writeLevelOf(const TunableFacts& tunable) {
  const bool sampledList = tunable.gate == "MASTER.IO_LOCK_OR_PWR.B_NAME" && tunable.firstOutput.ends_with(".LIST_1");
  const bool configuration =
      tunable.toolName.starts_with("CNFG_") && tunable.toolName.find(".QT_") != std::string::npos;
  if (sampledList || (configuration && tunable.inCompound)) return kConfigureLevel;
  return configuration ? kServiceLevel : 0;
}

}  // namespace

void identity(Diagram& diagram) {
  diagram.identify({.uvAppName = kApplicationName,
                    ._uvGENDATE = kGenerationDate,
                    .sys_control_name = "Kest700",
                    .footprintPartNumber = "1000-0001",
                    .OSReleaseDate = "5/15/2022",
                    .OSVersionNumber = "1.04-2",
                    .designFiles = kDesignFiles});
  diagram.defaultWriteLevel(writeLevelOf);
}

}  // namespace kest::application
