/*
 * Draws one faulty diagram after another and checks how each is refused. A refusal does not throw:
 * drawing and linking collect them in the model, and the test reads them afterwards. Each fault
 * gets a model of its own, so no refusal is counted against another.
 */
#include <gmock/gmock.h>

#include "generator/linker.h"

namespace kest::generator {
namespace {

// The line comes from __LINE__ and must be that of the lambda's block, so each row has to stay on
// one line; this is why formatting is off around the table.
struct Fault {
  int line;
  const char* reason;
  void (*draw)(Sheet s);
};

// clang-format off
const Fault kFaults[] = {
    {__LINE__, "S.A.NOT is defined twice", [](Sheet s) { s.NOT("A", True); s.NOT("A", False); }},
    {__LINE__, "S.QT is defined twice", [](Sheet s) { s.OR("A", {tunable(true).tool("QT"), tunable(true).tool("QT")}); }},
    {__LINE__, "is read as real", [](Sheet s) { s.NOT("A", True); s.A_NAME("B", "S.A.NOT"); }},
    {__LINE__, "no delay: S.A after S.B after S.A", [](Sheet s) { s.NOT("A", "S.B.NOT"); s.NOT("B", "S.A.NOT"); }},
    {__LINE__, "no delay: S.A after S.A", [](Sheet s) { s.NOT("A", "S.A.NOT"); }},
    {__LINE__, "outside its limits", [](Sheet s) { s.A_NAME("A", tunable(6.0f, 0, 5)); }},
    {__LINE__, "longer than 39", [](Sheet s) { s.S_NAME("A", text(std::string(40, 'x'))); }},
    {__LINE__, "longer than 39", [](Sheet s) { s.S_NAME("A", tunable(std::string(40, 'x'))); }},
    {__LINE__, "nothing defines S.B.NOT", [](Sheet s) { s.NOT("A", "S.B.NOT"); }},
    {__LINE__, "has already computed it", [](Sheet s) { s.in(R10, 2).NOT("B", previous(s.NOT("A", True))); }},
    {__LINE__, "needs a rate group and a task", [](Sheet s) { s.in(R10).NOT("A", True); }},
    {__LINE__, "S.B.SFC_STEP is no step", [](Sheet s) { s.SFC_STEP("A", {{True, "B"}}); }},
};
// clang-format on

TEST(Refusals, NameFileAndLine) {
  for (const Fault& fault : kFaults) {
    Model model;
    fault.draw(Diagram(model).sheet("S").in(R10, 1));
    const Application application(model);
    // ElementsAre with one matcher demands exactly one refusal, so a fault that brings a second
    // one with it fails as well.
    EXPECT_THAT(model.refusals,
                testing::ElementsAre(testing::AllOf(testing::HasSubstr(fmt("refusals_test.cpp:{}: ", fault.line)),
                                                    testing::HasSubstr(fault.reason))));
  }
}

}  // namespace
}  // namespace kest::generator
