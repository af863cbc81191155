#include <gmock/gmock.h>

#include "generator/emit/emit.h"

namespace kest::generator {
namespace {

// A helper that names its block after its caller's word, as the shared helpers of the diagrams do.
Bool atLeast(const Sheet& sheet, const std::string& name, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.A_COMPARE(name, 1.0f, {.atLeast = 2.0f});
}

const int kHelperLine = __LINE__ - 3;

// And one that calls it, with a block of its own beside.
void bothWays(const Sheet& sheet, Where call = Where::caller()) {
  const CalledFrom scope(call);
  atLeast(sheet, "INNER");
  sheet.NOT("OWN", True);
}

const int kOuterLine = __LINE__ - 4;

// One that is given the name itself, which then points at the caller's line already.
Bool inverted(const Sheet& sheet, Name name, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.NOT(std::move(name), True);
}

// Two that are not marked: one makes a block, the other calls a marked helper.
Bool unmarkedBlock(const Sheet& sheet) { return sheet.NOT("UNMARKED", True); }
const int kUnmarkedBlockLine = __LINE__ - 1;
Bool unmarkedCall(const Sheet& sheet) { return atLeast(sheet, "THROUGH"); }
const int kUnmarkedCallLine = __LINE__ - 1;

Bool around(const Sheet& sheet, Bool (*inner)(const Sheet&), Where call = Where::caller()) {
  const CalledFrom scope(call);
  return inner(sheet);
}

std::string sourceOf(const std::string& index, const std::string& name) {
  for (std::string_view rest = index; !rest.empty();) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    if (line.starts_with(name + "\t")) return std::string(line.substr(name.size() + 1));
  }
  return "not listed";
}

TEST(ValueSources, ANameMadeInAHelperAlsoLeadsToTheLinesThatCalledIt) {
  Model model;
  const Sheet sheet = Diagram(model).sheet("S").in(R10, 1);
  const int direct = __LINE__ + 1;
  sheet.NOT("DIRECT", True);
  const int once = __LINE__ + 1;
  atLeast(sheet, "ONCE");
  const int twice = __LINE__ + 1;
  bothWays(sheet);
  const int given = __LINE__ + 1;
  inverted(sheet, "GIVEN");
  const int written = __LINE__ + 1;
  sheet.NOT(Name("WRITTEN"), atLeast(sheet, "NESTED"));

  const Application application(model);
  ASSERT_THAT(model.refusals, testing::IsEmpty());
  Files files;
  emitValueSources(application, files);
  const std::string& index = files["value_sources.txt"];
  const auto at = [](int line) { return fmt("tests/generator/value_sources_test.cpp:{}", line); };
  const auto tail = [](const std::string& place) { return place.substr(place.find("tests/")); };
  const auto places = [&](std::initializer_list<int> lines) {
    std::string joined;
    for (int line : lines) joined += (joined.empty() ? "" : "\t") + at(line);
    return joined;
  };
  const auto listed = [&](const std::string& name) {
    std::string found = sourceOf(index, name);
    std::string shown;
    for (size_t start = 0; start <= found.size();) {
      const size_t end = std::min(found.find('\t', start), found.size());
      shown += (shown.empty() ? "" : "\t") + tail(found.substr(start, end - start));
      start = end + 1;
    }
    return shown;
  };

  EXPECT_EQ(listed("S.DIRECT.NOT"), places({direct}));
  EXPECT_EQ(listed("S.ONCE.A_COMPARE"), places({kHelperLine, once}));
  EXPECT_EQ(listed("S.ONCE.A_EQUAL"), places({kHelperLine, once}));
  EXPECT_EQ(listed("S.INNER.A_COMPARE"), places({kHelperLine, kOuterLine, twice}));
  EXPECT_EQ(listed("S.OWN.NOT"), places({kOuterLine + 1, twice}));
  EXPECT_EQ(listed("S.GIVEN.NOT"), places({given}));
  // A helper called in the arguments of a statement has returned before the statement is made.
  EXPECT_EQ(listed("S.WRITTEN.NOT"), places({written}));
  EXPECT_EQ(listed("S.NESTED.A_COMPARE"), places({kHelperLine, written}));
}

// Inside a marked helper, either would lead its names past the line that called it, to the marked helper's caller.
TEST(ValueSources, AHelperThatIsNotMarkedIsRefusedWhileAMarkedOneRuns) {
  const struct {
    Bool (*helper)(const Sheet&);
    int line;
    const char* name;
  } cases[] = {{unmarkedBlock, kUnmarkedBlockLine, "unmarkedBlock(const Sheet&)"},
               {unmarkedCall, kUnmarkedCallLine, "unmarkedCall(const Sheet&)"}};
  for (const auto& [helper, line, name] : cases) {
    Model model;
    around(Diagram(model).sheet("S").in(R10, 1), helper);
    const Application application(model);
    EXPECT_THAT(model.refusals,
                testing::ElementsAre(testing::AllOf(
                    testing::HasSubstr(fmt("value_sources_test.cpp:{}: error: {} makes blocks", line, name)),
                    testing::HasSubstr("while around(const Sheet&, Bool (*)(const Sheet&), Where) runs"))));
  }
}

}  // namespace

// Functions that a table of all diagrams calls, outside any anonymous namespace as those are, and a helper named as
// one.
namespace namesake {
Bool withNamesake(const Sheet& sheet) { return sheet.NOT("NAMESAKE", True); }
}  // namespace namesake
const int kNamesakeLine = __LINE__ - 2;

namespace drawn {
void byTheBook(Diagram& diagram) {
  const Sheet sheet = diagram.sheet("S").in(R10, 1);
  sheet.NOT("OWN", True);
  atLeast(sheet, "MARKED");
  const auto marked = [&](Where at = Where::caller()) {
    const CalledFrom markedScope(at);
    return sheet.NOT("LAMBDA", True);
  };
  marked();
}
void withUnmarkedBlock(Diagram& diagram) { unmarkedBlock(diagram.sheet("S").in(R10, 1)); }
void withUnmarkedCall(Diagram& diagram) { unmarkedCall(diagram.sheet("S").in(R10, 1)); }
void withUnmarkedLambda(Diagram& diagram) {
  const auto unmarked = [&] { return diagram.sheet("S").in(R10, 1).NOT("LAMBDA", True); };
  unmarked();
}
const int kUnmarkedLambdaLine = __LINE__ - 3;
void withNamesake(Diagram& diagram) { namesake::withNamesake(diagram.sheet("S").in(R10, 1)); }
}  // namespace drawn

namespace {

// Called straight from a diagram's own function, a helper would end its names at its own lines, short of the call.
TEST(ValueSources, AFunctionThatTheTableOfDiagramsDoesNotCallIsRefusedUnlessMarked) {
  const struct {
    const char* function;
    void (*draw)(Diagram&);
    std::string refused;  // empty: nothing is
  } cases[] = {
      {"byTheBook", drawn::byTheBook, ""},
      {"withUnmarkedBlock", drawn::withUnmarkedBlock,
       fmt(":{}: error: unmarkedBlock(const Sheet&) makes blocks", kUnmarkedBlockLine)},
      {"withUnmarkedCall", drawn::withUnmarkedCall,
       fmt(":{}: error: unmarkedCall(const Sheet&) makes blocks", kUnmarkedCallLine)},
      {"withUnmarkedLambda", drawn::withUnmarkedLambda,
       fmt(":{}: error: drawn::withUnmarkedLambda(Diagram&)::<lambda()> makes blocks", drawn::kUnmarkedLambdaLine)},
      {"withNamesake", drawn::withNamesake,
       fmt(":{}: error: namesake::withNamesake(const Sheet&) makes blocks", kNamesakeLine)},
  };
  for (const auto& [function, draw, refused] : cases) {
    Model model;
    Diagram(model).draw(fmt("kest::generator::drawn::{}", function), draw);
    const Application application(model);
    if (refused.empty()) {
      EXPECT_THAT(model.refusals, testing::IsEmpty()) << function;
    } else {
      EXPECT_THAT(model.refusals, testing::ElementsAre(testing::AllOf(
                                      testing::HasSubstr("value_sources_test.cpp" + refused),
                                      testing::HasSubstr("neither marked nor one of the diagram's own functions"))))
          << function;
    }
  }
}

}  // namespace
}  // namespace kest::generator
