/*
 * Forwards a button press to the advertising manager's static request, keeping no state.
 */
#include "ads/iklan.h"

#include "ads/ad_manager1.h"

namespace ravo {

void IklanMenu::TampilIklan() { AdManager1::requestInterstitial(); }

void IklanMenu::describe(TypeBuilder<IklanMenu>& t) { t.operation("TampilIklan", &IklanMenu::TampilIklan); }

}  // namespace ravo
