// A vehicle's controlling components switched as one unit, as boarding hands a vehicle over.
#include "driving_session.h"
#include "platform/core/reflection.h"
#include "platform/packages/vehicles/vehicle_control_unit.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "vehicles/vehicle_tombol_input.h"

namespace ravo::test {
namespace {

// A stand-in for a model that keeps running when nobody steers it (a boat floats on): the unit
// switches its "controlled" flag instead of its enabled flag.
class FloatingModel : public Component, public ControlSwitch {
 public:
  bool canControl = true;
  void setControlled(bool controlled) override { canControl = controlled; }
  bool controlled() const override { return canControl; }
  static void describe(TypeBuilder<FloatingModel>& t) { t.field("canControl", &FloatingModel::canControl); }
};

class ControlUnitTest : public DrivingSession {
 protected:
  void SetUp() override {
    if (!typeRegistry().find("FloatingModel")) typeRegistry().component<FloatingModel>("FloatingModel");
    start("Flat", "Tombol");
    seconds(1);  // settle on the suspension
  }
  VehicleControlUnit& unit() { return get<VehicleControlUnit>("/Car"); }
  VehicleController& car() { return get<VehicleController>("/Car"); }
};

TEST_F(ControlUnitTest, SwitchedOffTheAdapterAndTheControllerStopAndTheVehicleParks) {
  ASSERT_TRUE(unit().controlled());
  input().holdAxis("Vertical", 1);
  seconds(2);
  ASSERT_GT(car().forwardSpeed(), 3.0f);
  unit().setControlled(false);
  EXPECT_FALSE(unit().controlled());
  EXPECT_FALSE(get<VehicleTombolInput>("/Car").enabled());
  EXPECT_FALSE(car().enabled());
  seconds(5);
  EXPECT_NEAR(car().forwardSpeed(), 0.0f, 0.05f);  // braked to rest although "Vertical" is held
  EXPECT_FLOAT_EQ(car().controls.throttle, 1.0f);  // the last written controls stay
  unit().setControlled(true);
  EXPECT_TRUE(unit().controlled());
  seconds(2);
  EXPECT_GT(car().forwardSpeed(), 3.0f);
}

TEST_F(ControlUnitTest, APartWithItsOwnSwitchStaysOnAndStopsTakingControl) {
  auto* model = find("/Car").addComponent<FloatingModel>();
  unit().parts.push_back(model);
  unit().setControlled(false);
  EXPECT_TRUE(model->enabled());
  EXPECT_FALSE(model->canControl);
  EXPECT_FALSE(car().enabled());
  model->canControl = true;
  EXPECT_FALSE(unit().controlled());  // the controller is still off
  unit().setControlled(true);
  EXPECT_TRUE(unit().controlled());
}

TEST_F(ControlUnitTest, APartThatIsGoneIsSkipped) {
  world().destroy(&get<VehicleTombolInput>("/Car"));
  frames(1);
  unit().setControlled(false);
  EXPECT_FALSE(car().enabled());
  unit().setControlled(true);
  EXPECT_TRUE(unit().controlled());
}

}  // namespace
}  // namespace ravo::test
