// Whatever is tuned, wired and commanded, the outputs stay in range, a trip shuts the valve, and only a reset ends a
// trip.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "host/console/console.h"
#include "support/unit.h"
#include "values/directory.h"

namespace kest {
namespace {

using namespace std::chrono_literals;

// These would reset a trip, restart the module or lock its outputs, or lead into a mode in which a tripped unit may
// move its valve: calibration, stroking, and a self-powered actuator.
bool isLeftAlone(std::string_view name) {
  for (const char* part : {"RESET.", "MASTER.", "CALMODE.", "UNIT_DEMO1.", "STRK", "STROKE", "SELF_PW", "SELFPWR"}) {
    if (name.find(part) != std::string_view::npos) return true;
  }
  return false;
}

class RandomWalk : public testing::TestWithParam<unsigned> {
 protected:
  RandomWalk() {
    EXPECT_TRUE(unit_.controller.start());
    console_.runScript(KEST_SCENARIOS "/include/simulated_at_rated.kest");
    for (const EeTableEntry& entry : tables_._eeinittab) {
      if (entry.slot.type != ValueType::Text && !isLeftAlone(directory_.get_block_name(entry.slot)) &&
          !isContactChannel(directory_.get_block_name(entry.slot))) {
        tunables_.push_back(entry.slot);
      }
    }
  }

  template <class T>
  T get(const char* name) {
    return unit_.controller.module().values().at<T>(directory_.resolve(name)->slot);
  }

  // One of the limits now and then, else anything between them.
  template <class T>
  T within(const TuneLimits<T>& limits) {
    const double fraction = std::clamp(std::uniform_real_distribution(-0.2, 1.2)(random_), 0.0, 1.0);
    return static_cast<T>(
        std::lerp(static_cast<double>(limits.minimum), static_cast<double>(limits.maximum), fraction));
  }

  void tuneSomething() {
    const Slot slot = tunables_[random_() % tunables_.size()];
    persistence::ValueCopy value = random_() % 2 == 0;
    if (slot.type == ValueType::Real) value = within(*findLimits(tables_, Handle<float>{slot.index}));
    if (slot.type == ValueType::Int) value = within(*findLimits(tables_, Handle<int32_t>{slot.index}));
    unit_.controller.call([&](module::Module& module) { EXPECT_TRUE(module.tune(slot, value)); });
  }

  // Contact 2 is the reset.
  void changeAnInput() {
    host::IoBoard& board = unit_.controller.board;
    board.setContact(2 + static_cast<int>(random_() % 18), random_() % 2 == 0);
    board.setAnalogIn(static_cast<int>(random_() % 8), static_cast<float>(random_() % 25));
    if (random_() % 50 == 0) board.setProbe(static_cast<int>(random_() % 2), static_cast<float>(random_() % 4000));
  }

  void checkOutputs() {
    const host::IoBoard& board = unit_.controller.board;
    for (int k = 0; k < drivers::kAnalogOutputs; ++k) ASSERT_LE(board.analogOut(k), 25.0f) << "analog output " << k + 1;
    for (int k = 0; k < drivers::kActuators; ++k) ASSERT_LE(board.actuator(k), 220.0f) << "actuator " << k + 1;
    const float demand = get<float>("IFACE_OUT_VLV.LSS_OUT.A_NAME");
    ASSERT_TRUE(demand >= 0 && demand <= 100) << demand;
  }

  support::Unit unit_;
  const ApplicationTables& tables_ = unit_.controller.module().tables();
  const Directory directory_{tables_};
  std::ostringstream answers_;
  host::Console console_{unit_.controller, answers_, [] { return false; }};
  std::mt19937 random_{GetParam()};
  std::vector<Slot> tunables_;

 private:
  static bool isContactChannel(const std::string& name) {
    return name.starts_with("_ub") && std::stoi(name.substr(3)) >= 27 && std::stoi(name.substr(3)) <= 45;
  }
};

TEST_P(RandomWalk, KeepsTheTurbineSafe) {
  constexpr int kSteps = 2000;
  // The limiter closes at once, and reaches the valve through a lag that may be tuned up to 10 s.
  constexpr int kStepsToClose = 500;
  int trippedFor = 0;
  for (int step = 0; step < kSteps; ++step) {
    SCOPED_TRACE(step);
    tuneSomething();
    changeAnInput();
    unit_.queue.runFor(200ms);
    ASSERT_NO_FATAL_FAILURE(checkOutputs());

    const bool tripped = get<bool>("SHUTDOWNS.ANY.LATCH_AE");
    if (trippedFor > 0) {
      ASSERT_TRUE(tripped);
      ASSERT_EQ(get<float>("HP_LIMTER.HP_RAMP.RAMP"), 0.0f);
    }
    if (trippedFor > kStepsToClose) {
      ASSERT_LT(get<float>("IFACE_OUT_VLV.LSS_OUT.A_NAME"), 0.01f);
    }
    if (tripped) ++trippedFor;
  }
  EXPECT_GT(trippedFor, kStepsToClose) << "the walk came to no trip in time";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalk, testing::Range(1u, 7u));

}  // namespace
}  // namespace kest
