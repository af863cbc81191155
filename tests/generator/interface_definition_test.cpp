#include <gmock/gmock.h>

#include <regex>

#include "generator/sample.h"
#include "support/interface_definition.h"

namespace kest {
namespace {

using testing::HasSubstr;

// The sample's document, without line ends and indentation.
std::string document() {
  return std::regex_replace(support::unpackedDefinition(generated::tables().SidZipBuffer), std::regex("\n *"), "");
}

std::string handleOf(const std::string& name, uint32_t classTypeAndTable) {
  const auto rows = generated::tables().HmiDataVals;
  const auto row = std::ranges::find(rows, Sample().slotOf(name), &HmiDataVal::slot) - rows.begin();
  return "<Corvalin Handle=\"" + std::to_string(classTypeAndTable + row) + "\"/>";
}

TEST(InterfaceDefinition, TellsOfSettingsPinsEventsAndTestFunctions) {
  const std::string xml = document();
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
    EXPECT_TRUE(testing::Value(xml, HasSubstr(piece))) << piece;
  }
}

}  // namespace
}  // namespace kest
