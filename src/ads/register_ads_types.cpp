#include "ads/register_ads_types.h"

#include "platform/core/reflection.h"

namespace ravo {

void registerAdsTypes() {
  // One line per component type of this layer: typeRegistry().component<T>("T").
}

}  // namespace ravo
