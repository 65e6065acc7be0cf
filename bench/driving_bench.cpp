// Cost of one physics step of the road-vehicle adapter and of one frame of the vehicle camera in
// each view, measured on the components of a running session (the handlers alone, not physics).
#include <benchmark/benchmark.h>

#include "cameras/camera_controller.h"
#include "headless_game.h"
#include "vehicles/setir.h"
#include "vehicles/vehicle_tombol_input.h"

namespace ravo {
namespace {

// The engine's handlers are protected; a derived class may name them for a member pointer.
struct AdapterHandlers : VehicleTombolInput {
  static constexpr auto step = &AdapterHandlers::onPhysicsStep;
};
struct WheelHandlers : Setir {
  static constexpr auto frame = &WheelHandlers::onFrame;
};
struct CameraHandlers : CameraController {
  static constexpr auto afterUpdates = &CameraHandlers::onAfterUpdates;
};

struct DrivingWorld : bench::HeadlessGame {
  explicit DrivingWorld(const char* setir) : HeadlessGame(RAVO_DRIVING_TEST_CONTENT, "Flat", "driving") {
    load();
    session().prefs->writeString("Setir", setir);
    session().input->holdAxis("Vertical", 0.5f);
    for (int i = 0; i < 60; ++i) frame();
  }
  template <class T>
  T& get(const char* path) { return *world().findByPath(path)->getComponent<T>(); }
};

void adapterPhysicsStep(benchmark::State& state, const char* setir) {
  DrivingWorld w(setir);
  auto& adapter = w.get<VehicleTombolInput>("/Car");
  for (auto _ : state) (adapter.*AdapterHandlers::step)();
}
BENCHMARK_CAPTURE(adapterPhysicsStep, wheel, "Kiri");
BENCHMARK_CAPTURE(adapterPhysicsStep, buttons, "Tombol");

void steeringWheelFrame(benchmark::State& state) {
  DrivingWorld w("Kiri");
  auto& wheel = w.get<Setir>("/Ui/Setir");
  for (auto _ : state) (wheel.*WheelHandlers::frame)();
}
BENCHMARK(steeringWheelFrame);

void cameraFrame(benchmark::State& state) {
  DrivingWorld w("Tombol");
  auto& camera = w.get<CameraController>("/Camera");
  camera.mode = static_cast<CameraController::Mode>(state.range(0));
  w.frame();
  for (auto _ : state) (camera.*CameraHandlers::afterUpdates)();
}
BENCHMARK(cameraFrame)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
}  // namespace ravo
