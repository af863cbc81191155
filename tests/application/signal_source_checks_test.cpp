// Which sources of a generator's signals, breaker contacts, isolated-controller channels and node numbers on the third
// CAN network are configuration errors.
#include <set>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

std::string set(const std::string& name, int value) { return "set " + name + " " + std::to_string(value) + ";"; }

std::string input(int channel, int function) {
  return set("CNFG_AI.AI_0" + std::to_string(channel) + ".QT_AI_FUNCT", function);
}

// What can give a signal, and the setting that configures it.
struct Device {
  std::string name, on, off;
};

const std::vector<Device> kDevices = {
    {"load input", input(1, 5), input(1, 1)},
    {"synchronising input", input(2, 3), input(2, 1)},
    {"sync/load-share input", input(3, 4), input(3, 1)},
    {"load-control link", set("CNFG_COM_VRSK.CONFIG_B.IN_1", 1), set("CNFG_COM_VRSK.CONFIG_B.IN_1", 0)},
    {"PX7", set("CNFG_CAN3.CNFG_B_PX7.IN_1", 1), set("CNFG_CAN3.CNFG_B_PX7.IN_1", 0)},
    {"PRVX", set("CNFG_CAN3.CNFG_B_PRVX.IN_1", 1), set("CNFG_CAN3.CNFG_B_PRVX.IN_1", 0)},
    {"TQZ", set("CNFG_CAN3.CNFG_B_TQZ.IN_1", 1), set("CNFG_CAN3.CNFG_B_TQZ.IN_1", 0)},
    {"protection link", set("CNFG_COM_TLMV.CNFG_B_TLMV.IN_1", 1), set("CNFG_COM_TLMV.CNFG_B_TLMV.IN_1", 0)},
};

// A signal's two selections, and the device that each source number from 2 names.
struct Signal {
  std::string name, error;
  int firstSelection;  // of CNFG_OPERATE.CONFIG_I
  std::vector<std::string> sources;
};

const std::vector<Signal> kSignals = {
    {"kW",
     "CONF_CHECK.KW_1_OR_2_NOT_CNFG.OR",
     2,
     {"load input", "load-control link", "PX7", "PRVX", "TQZ", "protection link"}},
    {"synchronising", "CONF_CHECK.SYNC_1_OR_2_NOT_CNFG.OR", 4, {"synchronising input", "load-control link", "PRVX"}},
    {"sync/load share", "CONF_CHECK.SYNCLS_1_2_NOT_CNFG.OR", 6, {"sync/load-share input", "load-control link", "PRVX"}},
};

class SignalSourceChecks : public Turbine {
 protected:
  // A unit held in its configuration window, so that each setting is adopted within a second.
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    play("set MASTER.ENBL_CNFG.IN_2 1; run 1");
  }

  // A generator with no source selected, no device, no controller, and the channels of the example.
  static std::string cleared() {
    std::string settings = set("CNFG_OPERATE.QT_USE_GEN", 1) + set("CNFG_OPERATE.QT_USE_KW_DROOP", 0) +
                           set("CNFG_OPERATE.QT_USE_FREQ_ARM", 0) + set("CNFG_AUX.QT_USE_AUX", 0) +
                           set("CNFG_AUX2.QT_USE_AUX", 0) + set("CNFG_CASC.QT_USE_CASC", 0) +
                           set("IFACE_IN_ISOL.QT_USE_ISO", 0) + set("IFACE_IN_ISOL.QT_USE_RMT_ISO", 0) + input(4, 1) +
                           set("CNFG_AO.AO_01.QT_AO_FUNCT", 1) + set("CNFG_BI.BI_05.QT_BI_FUNCT", 1) +
                           set("CNFG_BI.BI_06.QT_BI_FUNCT", 1);
    for (int k = 2; k <= 7; ++k) settings += set("CNFG_OPERATE.CONFIG_I.IN_" + std::to_string(k), 1);
    for (const Device& device : kDevices) settings += device.off;
    return settings;
  }

  void expectOnly(const std::set<std::string>& raised, const std::vector<std::string>& checks, const std::string& row) {
    for (const std::string& check : checks) {
      EXPECT_EQ(values.number(check), raised.contains(check) ? 1 : 0) << row << ": " << check;
    }
  }

  Values values{unit.controller};
};

// Each source that is selected, by either selection, must be configured; source 1 is none. Only a generator counts.
TEST_F(SignalSourceChecks, ASelectedSourceMustBeConfigured) {
  for (const Signal& signal : kSignals) {
    for (int selection : {signal.firstSelection, signal.firstSelection + 1}) {
      const std::string selecting = "CNFG_OPERATE.CONFIG_I.IN_" + std::to_string(selection);
      for (size_t k = 0; k < signal.sources.size(); ++k) {
        const int source = static_cast<int>(k) + 2;
        for (const Device& device : kDevices) {
          play(cleared() + set(selecting, source) + device.on + "run 1");
          EXPECT_EQ(values.number(signal.error), device.name == signal.sources[k] ? 0 : 1)
              << signal.name << " selection " << selection << " on source " << source << " with the " << device.name;
        }
        play(cleared() + set(selecting, source) + set("CNFG_OPERATE.QT_USE_GEN", 0) + "run 1");
        EXPECT_EQ(values.number(signal.error), 0) << signal.name << " on source " << source << " of no generator";
      }
    }
  }
}

// A synchronising source without an entry (5 to 7) is judged as the source before it was.
TEST_F(SignalSourceChecks, ASourceWithoutAnEntryKeepsTheLastJudgement) {
  const std::string error = "CONF_CHECK.SYNC_1_OR_2_NOT_CNFG.OR";
  const std::string fromInput = set("CNFG_OPERATE.CONFIG_I.IN_4", 2), unlisted = set("CNFG_OPERATE.CONFIG_I.IN_4", 5);
  play(cleared() + fromInput + input(2, 3) + "run 1");
  EXPECT_EQ(values.number(error), 0);
  play(unlisted + "run 1");
  EXPECT_EQ(values.number(error), 0);
  play(fromInput + input(2, 1) + "run 1");
  EXPECT_EQ(values.number(error), 1);
  play(unlisted + input(2, 3) + "run 1");
  EXPECT_EQ(values.number(error), 1);
}

// A signal that something uses must have a first source; the second alone is not enough.
TEST_F(SignalSourceChecks, AUsedSignalNeedsAFirstSource) {
  const std::string noLoadSource = "CONF_CHECK.NO_KW_SOURCE_SEL.AND",
                    noSyncSource = "CONF_CHECK.NO_SYNC_SOURCE_SEL.AND",
                    noSharingSource = "CONF_CHECK.NO_SYNCLS_SOURCE_SEL.AND";
  const std::vector<std::string> checks = {noLoadSource, noSyncSource, noSharingSource};
  const std::string droop = set("CNFG_OPERATE.QT_USE_KW_DROOP", 1);
  const std::vector<std::pair<std::string, std::set<std::string>>> rows = {
      {"", {}},
      {droop, {noLoadSource}},
      {set("CNFG_AUX.QT_USE_AUX", 1) + set("CNFG_AUX.QT_INPUT", 2), {noLoadSource}},
      {set("CNFG_AUX2.QT_USE_AUX", 1) + set("CNFG_AUX2.QT_INPUT", 2), {noLoadSource}},
      {set("CNFG_CASC.QT_USE_CASC", 1) + set("CNFG_CASC.QT_INPUT", 2), {noLoadSource}},
      {set("CNFG_AUX.QT_USE_AUX", 1) + set("CNFG_AUX.QT_INPUT", 1), {}},
      {droop + set("CNFG_OPERATE.CONFIG_I.IN_2", 2), {}},
      {droop + set("CNFG_OPERATE.CONFIG_I.IN_3", 2), {noLoadSource}},
      {droop + set("CNFG_OPERATE.QT_USE_GEN", 0), {}},
      {input(2, 3), {noSyncSource}},
      {input(2, 3) + set("CNFG_OPERATE.CONFIG_I.IN_4", 2), {}},
      {input(2, 3) + set("CNFG_OPERATE.CONFIG_I.IN_5", 2), {noSyncSource}},
      {input(2, 3) + set("CNFG_OPERATE.QT_USE_GEN", 0), {}},
      {input(3, 4), {noSharingSource}},
      {input(3, 4) + set("CNFG_OPERATE.CONFIG_I.IN_6", 2), {}},
      {input(3, 4) + set("CNFG_OPERATE.CONFIG_I.IN_7", 2), {noSharingSource}},
      {input(3, 4) + set("CNFG_OPERATE.QT_USE_GEN", 0), {}},
  };
  for (const auto& [settings, raised] : rows) {
    play(cleared() + settings + "run 1");
    expectOnly(raised, checks, settings);
  }
}

// Load sharing excludes a synchronising input and frequency arming; a generator needs both breaker contacts; the
// isolated controller needs its input, its output, and for a remote setpoint that input.
TEST_F(SignalSourceChecks, OptionsThatExcludeOrNeedEachOther) {
  const std::string both = "CONF_VAL_1.SYNC_LS.AND", sharingArmed = "CONF_CHECK.LDSHR_FREQ.AND",
                    noTie = "CONF_CHECK.TIE_ERROR.AND", noBreaker = "CONF_CHECK.GEN_ERROR.AND",
                    isolated = "CNFG_CHECK.ISO_ER.B_SW";
  const std::vector<std::string> checks = {both, sharingArmed, noTie, noBreaker, isolated};
  const std::string contacts = set("CNFG_BI.BI_05.QT_BI_FUNCT", 5) + set("CNFG_BI.BI_06.QT_BI_FUNCT", 6),
                    arming = set("CNFG_OPERATE.QT_USE_FREQ_ARM", 1), iso = set("IFACE_IN_ISOL.QT_USE_ISO", 1),
                    pv = input(2, 22), demand = set("CNFG_AO.AO_01.QT_AO_FUNCT", 24),
                    remote = set("IFACE_IN_ISOL.QT_USE_RMT_ISO", 1), mechanical = set("CNFG_OPERATE.QT_USE_GEN", 0);
  const std::vector<std::pair<std::string, std::set<std::string>>> rows = {
      {"", {noTie, noBreaker}},
      {contacts, {}},
      {set("CNFG_BI.BI_05.QT_BI_FUNCT", 5), {noTie}},
      {set("CNFG_BI.BI_06.QT_BI_FUNCT", 6), {noBreaker}},
      {mechanical, {}},
      {contacts + input(1, 3) + input(3, 4), {both}},
      {contacts + input(1, 3), {}},
      {contacts + input(3, 4) + arming, {sharingArmed}},
      {contacts + input(3, 4), {}},
      {contacts + arming, {}},
      {mechanical + input(3, 4) + arming, {}},
      {mechanical + iso, {isolated}},
      {mechanical + iso + pv, {isolated}},
      {mechanical + iso + demand, {isolated}},
      {mechanical + iso + pv + demand, {}},
      {mechanical + iso + pv + demand + remote, {isolated}},
      {mechanical + iso + pv + demand + remote + input(3, 23), {}},
      {mechanical + remote, {}},
  };
  for (const auto& [settings, raised] : rows) {
    play(cleared() + settings + "run 1");
    expectOnly(raised, checks, settings);
  }
}

// The genset controller's node number may be set from 0 to 127, and nothing beyond.
TEST_F(SignalSourceChecks, TheGensetControllersNodeNumberTakesZeroTo127) {
  const std::string node = "CNFG_CAN3.CNFG_I_PRVX.IN_1";
  for (int taken : {0, 127}) {
    play(set(node, taken));
    EXPECT_EQ(values.number(node), taken);
  }
  for (int refused : {-1, 128}) {
    EXPECT_THAT([&] { play(set(node, refused)); },
                testing::ThrowsMessage<std::exception>(testing::HasSubstr("expected 0 to 127 for " + node)));
    EXPECT_EQ(values.number(node), 127) << refused;
  }
}

// With two or more devices on the third CAN network, any equal pair of the three node numbers is an error, which holds
// until at most one device is left.
TEST_F(SignalSourceChecks, TheDevicesOnTheThirdNetworkHaveNumbersOfTheirOwn) {
  const std::string error = "CONF_CHECK.CAN3_ID_CHK.B_ACTION";
  const auto numbers = [](int prvx, int tqz, int px7) {
    return set("CNFG_CAN3.CNFG_I_PRVX.IN_1", prvx) + set("CNFG_CAN3.CNFG_I_TQZ.IN_1", tqz) +
           set("CNFG_CAN3.CNFG_I_PX7.IN_1", px7);
  };
  const auto devices = [](bool prvx, bool tqz, bool px7) {
    return set("CNFG_CAN3.CNFG_B_PRVX.IN_1", prvx) + set("CNFG_CAN3.CNFG_B_TQZ.IN_1", tqz) +
           set("CNFG_CAN3.CNFG_B_PX7.IN_1", px7);
  };
  const std::vector<std::pair<std::string, int>> rows = {
      {numbers(5, 5, 5) + devices(true, false, false), 0},  // one device
      {numbers(5, 6, 7) + devices(true, true, false), 0},
      {numbers(5, 5, 7), 1},  // the genset controller and TQZ
      {numbers(5, 6, 7), 1},  // held
      {devices(true, false, false), 0},
      {devices(true, false, true), 0},
      {numbers(5, 6, 5), 1},  // PX7 and the genset controller
      {devices(false, false, false) + numbers(5, 6, 7), 0},
      {devices(false, true, true), 0},
      {numbers(5, 7, 7), 1},  // TQZ and PX7
      {devices(false, true, false) + numbers(5, 6, 7), 0},
      {devices(true, true, false) + numbers(7, 6, 7), 1},  // an unused PX7 counts
  };
  play(cleared() + "run 1");
  for (const auto& [settings, raised] : rows) {
    play(settings + "run 1");
    EXPECT_EQ(values.number(error), raised) << settings;
  }
}

}  // namespace
}  // namespace kest
