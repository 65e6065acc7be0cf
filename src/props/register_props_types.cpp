/*
 * Makes the props component types known to the type registry, each under a string equal to its
 * class name. The first entry doubles as the mark that the whole list is done, so a repeated call
 * returns early.
 */
#include "props/register_props_types.h"

#include "platform/core/reflection.h"
#include "props/blinking.h"
#include "props/buka_pintu.h"
#include "props/flesh_volume.h"
#include "props/buka_pintu_kapal.h"
#include "props/cam_invert.h"
#include "props/cari_lampu.h"
#include "props/cuaca.h"
#include "props/lampu_kota.h"
#include "props/lampu_reting.h"
#include "props/lampu_strobo.h"
#include "props/light_manager.h"
#include "props/open_door.h"
#include "props/shader_warm.h"
#include "props/shown_nearby.h"
#include "props/warning_bbm.h"
#include "props/wiper.h"

namespace ravo {

void registerPropsTypes() {
  TypeRegistry& r = typeRegistry();
  // This must name a type from the list below: if it were registered separately beforehand, this
  // call would skip all the others.
  if (r.find("LampuReting")) return;  // already done
  // Blinker itself is not listed: its togglePeriod() is pure virtual, so no instance of it can be
  // made.
  r.component<LampuReting>("LampuReting");
  r.component<Blinking>("Blinking");
  r.component<WarningBBM>("WarningBBM");
  r.component<LampuStrobo>("LampuStrobo");
  r.component<LampuKota>("LampuKota");
  r.component<wiper>("wiper");
  r.component<LightManager>("LightManager");
  r.component<CariLampu>("CariLampu");
  r.component<Cuaca>("Cuaca");
  r.component<ShaderWarm>("ShaderWarm");
  r.component<OpenDoor>("OpenDoor");
  r.component<BukaPintu>("BukaPintu");
  r.component<FleshVolume>("FleshVolume");
  r.component<BukaPintuKapal>("BukaPintuKapal");
  r.component<CamInvert>("CamInvert");
  r.component<ShownNearby>("ShownNearby");
}

}  // namespace ravo
