/*
 * Checks what tools read from the generated interface definition. One test unpacks the sample
 * application's XML, flattens it and searches it for fragments, whose handles come from the
 * generated table. The other needs no generated tables: it draws small diagrams in memory, takes
 * each through Model and Application to a fingerprint, and compares that with the fingerprint of
 * one base drawing.
 */
#include <gmock/gmock.h>

#include <regex>

#include "generator/diagram.h"
#include "generator/emit/emit.h"
#include "generator/sample.h"
#include "support/interface_definition.h"

namespace kest {
namespace {

using testing::HasSubstr;

// The sample's document, without line ends and indentation.
std::string document() {
  // Removes each line end with the spaces after it, so that an expected fragment can run across
  // several elements.
  return std::regex_replace(support::unpackedDefinition(generated::tables().SidZipBuffer), std::regex("\n *"), "");
}

// A handle is the given base plus the index of the value's row in HmiDataVals. An unknown name
// throws in slotOf; a value without a row gets the index one past the last.
std::string handleOf(const std::string& name, uint32_t classTypeAndTable) {
  const auto rows = generated::tables().HmiDataVals;
  const auto row = std::ranges::find(rows, Sample().slotOf(name), &HmiDataVal::slot) - rows.begin();
  return "<Corvalin Handle=\"" + std::to_string(classTypeAndTable + row) + "\"/>";
}

TEST(InterfaceDefinition, TellsOfSettingsPinsEventsAndTestFunctions) {
  const std::string xml = document();
  // A fragment that spans neighbouring elements fixes their order and that nothing stands between
  // them, not just that each is there.
  for (const std::string& piece : std::vector<std::string>{
           R"(<Integer Size="32" Enumeration="TOOLS.QT_MODE_Enum"/><CommunicationProperties>)" +
               handleOf("TOOLS.MODE.IN", 0x84F00000) +
               "</CommunicationProperties><InitialValue>1</InitialValue><Minimum><Constant>1</Constant></Minimum>"
               R"(<Maximum><Constant>4</Constant></Maximum><Security Operation="Write" Level="3"/>)",
           "<InitialValue>0.1</InitialValue><Minimum><Constant>-2.5</Constant></Minimum>"
           R"(<Maximum><Constant>20</Constant></Maximum><Security Operation="Read" Level="2"/>)",
           R"(<DataItem Name="MODE_OUT"><Integer Size="32"/><CommunicationProperties>)" +
               handleOf("TOOLS.MODE.I_NAME", 0xC4F00000),
           R"(Name="QT_MODE_Enum" Else="none"><Element Name="Off" Value="1"/><Element Name="On" Value="4"/>)",
           "<StateCommunicationProperties>" + handleOf("EVENTS.ANY.STATE_CNT", 0x84F00000),
           R"(<Event Identifier="1"><Constant>Speed &lt;low&gt;, &amp; falling</Constant><Constant>500</Constant>)",
           "<Constant>No Message (SEL_3)</Constant>",
           R"(<Event Identifier="6"><Constant>Acknowledge command activated</Constant><Constant>1</Constant>)"
           "<Constant>3</Constant><Constant>EVENTS.ANY</Constant>",
           R"(<InvokeDataItem Name="TOOLS.LAMP.IN" Access="DeviceOnlyWrite">)",
       }) {
    // Value() yields a plain bool, so a failure prints only the fragment that was not found.
    // EXPECT_THAT would print the whole document each time.
    EXPECT_TRUE(testing::Value(xml, HasSubstr(piece))) << piece;
  }
}

// The base that the changed drawings are measured against. Several of them repeat these three
// lines with one difference, so an edit here must be carried over to them; otherwise they differ
// in more than they claim and prove nothing.
void drawSettings(generator::Sheet s) {
  s.A_NAME("GAIN", generator::tunable(0.1f, -2.5, 20).writeLevel(2));
  s.I_NAME("MODE", generator::tunable(1, 1, 4));
  s.B_NAME("LAMP", s.NOT("LAMP_OFF", generator::tunable(false)));
}

// Tools know a definition by its identifier, so its fingerprint must move with anything that they read from it, and
// not with the date in the identifier, which is set to follow it.
TEST(InterfaceDefinition, HasAnotherFingerprintWheneverToolsWouldReadAnotherOne) {
  using namespace generator;
  // Draws into a new model each time, so nothing carries over between calls. The same date goes
  // into the identity and into the fingerprint function, which needs it to leave the date out of
  // account.
  const auto fingerprint = [](void (*draw)(Sheet), const char* date) {
    Model model;
    const Diagram diagram(model);
    diagram.identify({"APP", "Sat Dec 26 12:00:00 2026", date, "", "", "", ""});
    draw(diagram.sheet("S").in(R10, 1));
    const Application application(model);
    // A refused drawing would also give a different fingerprint and pass for a change, so refusals
    // are ruled out first. They are read after Application is built, as linking adds to them.
    EXPECT_THAT(model.refusals, testing::IsEmpty());
    return definitionFingerprint(interfaceDefinition(application), date);
  };
  const uint64_t settings = fingerprint(drawSettings, "2026-12-26 12.00.00");
  // Equal drawings must agree, or the inequalities below would hold for any reason at all.
  EXPECT_EQ(fingerprint(drawSettings, "2026-12-26 12.00.00"), settings);
  EXPECT_EQ(fingerprint(drawSettings, "2026-12-29 12.00.00"), settings) << "its own date";

  struct Change {
    const char* what;
    void (*draw)(Sheet);
  };
  // clang-format off
  const Change kChanges[] = {
      {"an item before the others, which moves their handles", [](Sheet s) { s.B_NAME("FIRST", True); drawSettings(s); }},
      {"a renamed item", [](Sheet s) {
          s.A_NAME("GAINS", tunable(0.1f, -2.5, 20).writeLevel(2));
          s.I_NAME("MODE", tunable(1, 1, 4));
          s.B_NAME("LAMP", s.NOT("LAMP_OFF", tunable(false))); }},
      {"a type", [](Sheet s) {
          s.A_NAME("GAIN", tunable(0.1f, -2.5, 20).writeLevel(2));
          s.A_NAME("MODE", tunable(1.0f, 1, 4));
          s.B_NAME("LAMP", s.NOT("LAMP_OFF", tunable(false))); }},
      {"an access", [](Sheet s) {
          s.A_NAME("GAIN", tunable(0.1f, -2.5, 20).writeLevel(2));
          // A constant in place of a tunable: the value is still 1, but tools can no longer write
          // it.
          s.I_NAME("MODE", Int(1));
          s.B_NAME("LAMP", s.NOT("LAMP_OFF", tunable(false))); }},
      {"a limit", [](Sheet s) {
          s.A_NAME("GAIN", tunable(0.1f, -2.5, 25).writeLevel(2));
          s.I_NAME("MODE", tunable(1, 1, 4));
          s.B_NAME("LAMP", s.NOT("LAMP_OFF", tunable(false))); }},
      {"a level", [](Sheet s) {
          s.A_NAME("GAIN", tunable(0.1f, -2.5, 20).writeLevel(3));
          s.I_NAME("MODE", tunable(1, 1, 4));
          s.B_NAME("LAMP", s.NOT("LAMP_OFF", tunable(false))); }},
      {"a saved value before the others, which moves their addresses", [](Sheet s) {
          s.A_NAME("BIAS", tunable(0.0f));
          drawSettings(s); }},
  };
  // clang-format on
  for (const Change& change : kChanges) {
    EXPECT_NE(fingerprint(change.draw, "2026-12-26 12.00.00"), settings) << change.what;
  }
}

}  // namespace
}  // namespace kest
