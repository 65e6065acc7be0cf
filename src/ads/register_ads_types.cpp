/*
 * Puts the advertising components into the type registry under the names they are looked up by. It
 * may be called repeatedly: finding AdManager1 there is taken to mean that the whole list was
 * registered.
 */
#include "ads/register_ads_types.h"

#include "ads/ad_manager1.h"
#include "ads/ads_velta.h"
#include "ads/banner_layout.h"
#include "ads/demo_script.h"
#include "ads/iklan.h"
#include "platform/core/reflection.h"

namespace ravo {

void registerAdsTypes() {
  TypeRegistry& r = typeRegistry();
  if (r.find("AdManager1")) return;  // already done
  // Registered ahead of AdManager1, whose channelName field has this type.
  r.enumeration<AdChannel>("AdChannel", {{"Channel0", AdChannel::Channel0},
                                         {"Channel1", AdChannel::Channel1},
                                         {"Channel2", AdChannel::Channel2}});
  r.component<AdManager1>("AdManager1");
  r.component<ads_velta>("ads_velta");
  r.component<IklanMenu>("IklanMenu");
  r.component<IklanPlay>("IklanPlay");
  r.component<Tinggi>("Tinggi");
  r.component<BatasAtas>("BatasAtas");
  r.component<ClearOfBanner>("ClearOfBanner");
  r.component<DemoScript>("DemoScript");
}

}  // namespace ravo
