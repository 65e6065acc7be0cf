// ads_velta: the second advertising network's one placement. Before its first frame it
// initialises the network with `idgame` (from the setting "videoAdGameId" when the scene leaves
// it empty) and `testMode`; DisplayInterstitial, bound to a button, shows the placement when it
// is ready and logs "Interstitial ad not ready at the moment! Please try again later!" when not.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class ads_velta : public Component {  // NOLINT: the game's own class name
 public:
  std::string idgame;                 // the game's identifier on the second network
  std::string PlacementId = "video";
  bool testMode = true;

  void DisplayInterstitial();

  static void describe(TypeBuilder<ads_velta>& t);

 protected:
  void onCreated() override;
  void onFirstFrame() override;
};

}  // namespace ravo
