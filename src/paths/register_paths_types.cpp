/*
 * Enters the path components, and the enum and records nested in AirplanePath, in the shared type
 * registry under the names given here. Repeated calls change nothing.
 */
#include "paths/register_paths_types.h"

#include "paths/air_show_gate.h"
#include "paths/airplane_node.h"
#include "paths/airplane_path.h"
#include "paths/path_barrel_roll.h"
#include "paths/path_free_fall.h"
#include "paths/path_realistic_speed.h"
#include "paths/path_starter.h"
#include "platform/core/reflection.h"

namespace ravo {

void registerPathsTypes() {
  TypeRegistry& r = typeRegistry();
  // AirplanePath stands for the whole group: once that name is found the rest is skipped too, so
  // registering it alone elsewhere first would leave the others out.
  if (r.find("AirplanePath")) return;  // already done
  r.enumeration<AirplanePath::PathLoopingType>(
      "AirplanePath.PathLoopingType",
      {{"Once", AirplanePath::PathLoopingType::Once}, {"Looping", AirplanePath::PathLoopingType::Looping}});
  r.record<AirplanePath::GizmoColors>("AirplanePath.GizmoColors");
  r.record<AirplanePath::AdvancedSettings>("AirplanePath.AdvancedSettings");
  r.component<AirplanePath>("AirplanePath");
  r.component<AirplaneNode>("AirplaneNode");
  r.component<PathStarter>("PathStarter");
  r.component<PathRealisticSpeed>("PathRealisticSpeed");
  r.component<PathBarrelRoll>("PathBarrelRoll");
  r.component<PathFreeFall>("PathFreeFall");
  r.component<AirShowGate>("AirShowGate");
}

}  // namespace ravo
