/*
 * Builds a World that tests can step, and keeps the log text written while it lives. The
 * constructor registers the component types, gives the world its preference store and hooks up a
 * log sink. Tests then advance time with frames() and search the captured text with logged().
 */
#include "flow_test_world.h"

#include "flow/register_flow_types.h"
#include "platform/core/log.h"
#include "platform/packages/register_package_types.h"
#include "platform/render/render.h"
#include "platform/ui/register_ui_types.h"
#include "props/register_props_types.h"
#include "vehicles/register_vehicles_types.h"

namespace ravo::test {

namespace {

void registerOnce() {
  // A static local is initialised once, so later fixtures in the same process skip the
  // registration.
  static const bool done = [] {
    registerUiTypes();
    registerPackageTypes();
    registerRenderTypes();
    registerFlowTypes();
    registerPropsTypes();  // the street lamps the world lights
    registerVehiclesTypes();  // the water surfaces boats float on
    return true;
  }();
  (void)done;
}

}  // namespace

ProjectSettings FlowTestWorld::project(const TempContent& content) {
  ProjectSettings p = content.project();
  for (const char* tag : {"Penumpang", "Pickup", "Put", "Flesh"}) p.tags.emplace_back(tag);
  p.layers[11] = "Traffic";
  p.layers[13] = "Trigger";
  return p;
}

FlowTestWorld::FlowTestWorld() {
  registerOnce();
  world.provide<StoredPreferences>(&prefs);
  sink_ = addLogSink([this](LogLevel, std::string_view text) { log.emplace_back(text); });
}

// The sink writes through `this`, so it goes before the members are destroyed.
FlowTestWorld::~FlowTestWorld() { removeLogSink(sink_); }

void FlowTestWorld::frames(int count, double seconds) {
  for (int i = 0; i < count; ++i) world.runFrame(seconds);
}

bool FlowTestWorld::logged(const std::string& part) const {
  for (const std::string& line : log)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace ravo::test
