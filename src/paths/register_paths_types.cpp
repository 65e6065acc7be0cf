#include "paths/register_paths_types.h"

#include "paths/airplane_node.h"
#include "paths/airplane_path.h"
#include "platform/core/reflection.h"

namespace ravo {

void registerPathsTypes() {
  TypeRegistry& r = typeRegistry();
  if (r.find("AirplanePath")) return;  // already done
  r.enumeration<AirplanePath::PathLoopingType>(
      "AirplanePath.PathLoopingType",
      {{"Once", AirplanePath::PathLoopingType::Once}, {"Looping", AirplanePath::PathLoopingType::Looping}});
  r.record<AirplanePath::GizmoColors>("AirplanePath.GizmoColors");
  r.record<AirplanePath::AdvancedSettings>("AirplanePath.AdvancedSettings");
  r.component<AirplanePath>("AirplanePath");
  r.component<AirplaneNode>("AirplaneNode");
}

}  // namespace ravo
