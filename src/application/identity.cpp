// Who the application is, and the write levels of settings that state none.
#include "application/generation.h"
#include "generator/diagram.h"
#include "values/tables.h"

namespace kest::application {
namespace {

// Gathers the product's name, versions, dates and design files into one constant record and gives
// them out in three forms. The record goes whole to the diagram, then row by row into the
// directory, then as four text fields of the display's block. The forms draw on the same
// constants, so a new date or name reaches them together. Apart from that, the diagram gets the
// rule that sets a write level from a tunable's names and place.
constexpr const char* kApplicationName = "KEST700-0001_A";
// The main design file and its modules, as tools and the heading of every data log list them.
constexpr auto kDesignFiles = std::to_array<DesignFile>({
    {"KEST700-0001_A.bdx", kDesignDate},
    {"K9T_HW.104.Module", "2023/12/07 15:08:22 UTC"},
    {"CONFIG.104.Module", "2023/12/06 20:51:12 UTC"},
    {"START_SEQ.104.Module", "2021/09/20 19:12:11 UTC"},
    {"SPEED_CTRL.104.Module", "2023/12/06 19:04:58 UTC"},
    {"LOAD_CTRL.104.Module", "2021/09/20 19:12:11 UTC"},
    {"CASC_CTRL.104.Module", "2021/09/20 19:12:11 UTC"},
    {"AUX1_CTRL.104.Module", "2023/12/14 15:02:52 UTC"},
    {"AUX2_CTRL.104.Module", "2023/12/14 15:02:52 UTC"},
    {"VALVE_DMD.104.Module", "2023/12/06 17:34:30 UTC"},
    {"EVENTS.104.Module", "2023/12/06 18:19:39 UTC"},
    {"COMMS.104.Module", "2021/09/20 19:12:11 UTC"},
    {"ISOL_CTRL.104.Module", "2021/09/20 19:12:11 UTC"},
    {"SIM.104.Module", "2021/09/20 19:12:11 UTC"},
    {"ACCEL_CTRL.104.Module", "2021/09/20 19:12:11 UTC"},
    {"POWER_GEN.104.Module", "2021/09/20 19:52:34 UTC"},
    {"MANUL_VLV.104.Module", "2021/09/20 19:12:11 UTC"},
});
// The two generation dates are separate on purpose of use: _uvGENDATE follows the layout of the
// saved values, _FrgDate the interface definition. They may differ, so neither can stand in for
// the other.
constexpr ApplicationIdentity kIdentity{.uvAppName = kApplicationName,
                                        ._uvGENDATE = kGenerationDate,
                                        ._FrgDate = kShortDate,
                                        .sys_control_name = "Kest 700",
                                        .footprintPartNumber = "1000-0001",
                                        .OSReleaseDate = "5/15/2022",
                                        .OSVersionNumber = "1.04-2",
                                        .designFiles = kDesignFiles};

constexpr int kServiceLevel = 2;
constexpr int kConfigureLevel = 3;

// What is adopted only while the outputs are locked needs the configure level.
int writeLevelOf(const TunableFacts& tunable) {
  // Both tests must hold. The gate is compared as a whole name, so a tunable behind another gate
  // does not count, even if its output ends in .LIST_1.
  const bool sampledList = tunable.gate == "MASTER.IO_LOCK_OR_PWR.B_NAME" && tunable.firstOutput.ends_with(".LIST_1");
  // The dot is part of the search: CNFG_A.QT_B counts, CNFG_A.MY_QT_B does not.
  const bool configuration =
      tunable.toolName.starts_with("CNFG_") && tunable.toolName.find(".QT_") != std::string::npos;
  // A sampled list gets level 3 whatever its tool name. A configuration value gets 3 inside a
  // compound and 2 elsewhere; what matches neither test falls through to 0.
  if (sampledList || (configuration && tunable.inCompound)) return kConfigureLevel;
  return configuration ? kServiceLevel : 0;
}

// Adds one row whose value never changes. The value must be a plain constant, because its
// expression node is read here, while the diagram is built, for the text or number to show.
template <class T>
void listConstant(Diagram& diagram, const Sheet& category, const std::string& label, const Input<T>& value,
                  Where call = Where::caller()) {
  const CalledFrom scope(call);
  Block row = category.block(label);
  const Input<T> wire = row.external<T>("");
  row.initially(wire, value);
  const Node& constant = *value.expr();
  const bool isText = constant.kind == Node::Kind::Text;
  // A number passes through int, so a fraction would be cut off. The count of design files, 17,
  // becomes the text 17.
  diagram.describe(wire, {.fixedText = isText ? constant.text : std::to_string(static_cast<int>(constant.number)),
                          .identity = true});
}

// The identity as rows of the directory, which have a label in place of a block and a field.
void listIdentity(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Sheet system = diagram.sheet("_SYS_VARS");
  listConstant(diagram, system, "Product Name", text(kIdentity.sys_control_name));
  listConstant(diagram, system, "OSRelease Date", text(kIdentity.OSReleaseDate));
  listConstant(diagram, system, "OsVersion", text(kIdentity.OSVersionNumber));

  const Sheet application = diagram.sheet("_APP_VARS");
  listConstant(diagram, application, "App Name", text(kApplicationName));
  listConstant(diagram, application, "App Build Date", text(kGenerationDate));
  listConstant(diagram, application, "Generation Date", text(kShortDate));

  // The tunables file keeps these.
  std::vector<AnyInput> identifiers;
  // These rows get no initial value, unlike the others. Their order is the order in which they are
  // published, and adding or renaming one changes the saved values, which calls for a new
  // kGenerationDate.
  for (const char* label : {"ConfigID", "ControlID", "Custom1", "Custom2", "Custom3", "Custom4"}) {
    const Input<TextSlot> identifier = application.block(label).external<TextSlot>("");
    diagram.describe(identifier, {.identity = true});
    identifiers.push_back(identifier);
  }
  diagram.publishAll("savedIdentifiers", identifiers);

  listConstant(diagram, application, "Design Files", Int(static_cast<int32_t>(kDesignFiles.size())));
  // Rows count from 1, so BDXfile1 is the main design file and BDXfile17 the last module.
  // Reordering kDesignFiles renumbers the rows, and a new file adds two, which changes the
  // definition that kShortDate stands for.
  for (size_t k = 0; k < kDesignFiles.size(); ++k) {
    listConstant(diagram, application, fmt("BDXfile{}", k + 1), text(kDesignFiles[k].name));
    listConstant(diagram, application, fmt("BDXfile{} Date", k + 1), text(kDesignFiles[k].date));
  }
}

// The same, as the fixed fields of the service protocol's block.
void showIdentityToTheDisplay(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // A longer name stops the build. The present one has 14 characters, which with a space and the
  // 19 of the date makes 34; the longest allowed would make 39.
  static_assert(std::string_view(kApplicationName).size() <= 19);
  const std::string nameAndDate = fmt("{} {}", kApplicationName, kShortDate);

  Block corvalin = diagram.sheet("IFACE_MODE").block("CORVALIN");
  corvalin.initially(corvalin.external<TextSlot>("APP_ID"), text(nameAndDate));
  corvalin.initially(corvalin.external<TextSlot>("PRODUCT_ID"), text(kIdentity.sys_control_name));
  corvalin.initially(corvalin.external<TextSlot>("PROTOCOL_ID"), text(CorvalinVersion()));
  corvalin.initially(corvalin.external<TextSlot>("SYSTEM_ID"), text(kIdentity.OSVersionNumber));
}

}  // namespace

void identity(Diagram& diagram) {
  diagram.identify(kIdentity);
  listIdentity(diagram);
  showIdentityToTheDisplay(diagram);
  // The function itself is handed over, not a level, so the choice is made from the facts of the
  // tunable in question.
  diagram.defaultWriteLevel(writeLevelOf);
}

}  // namespace kest::application
