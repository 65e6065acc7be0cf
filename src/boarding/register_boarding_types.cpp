#include "boarding/register_boarding_types.h"

#include "boarding/anime.h"
#include "boarding/sholat_components.h"
#include "boarding/third_person_character.h"
#include "boarding/third_person_user_control.h"
#include "boarding/waypoint_figure.h"
#include "platform/core/reflection.h"

namespace ravo {

void registerBoardingTypes() {
  TypeRegistry& r = typeRegistry();
  if (r.find("ThirdPersonCharacter")) return;  // already done
  r.component<ThirdPersonCharacter>("ThirdPersonCharacter");
  r.component<ThirdPersonUserControl>("ThirdPersonUserControl");
  r.component<CharacterWalk>("CharacterWalk");
  r.component<BicycleRun>("BicycleRun");
  r.component<Anime>("Anime");
  r.component<SholatComponents>("SholatComponents");
}

}  // namespace ravo
