// MapOverlay: what is drawn over a map camera's picture so that it reads at any zoom: the
// player's arrow, the active finish, the job signs and place names, as UI elements of constant
// size placed where those things lie on the map. It sits on the UI image that shows the camera's
// texture (the full-screen map, the round minimap).
//
// After all updates (once the map cameras have moved), each marker is anchored at the point of
// its image where the camera sees its object's x and z at `groundHeight` (the map's plane):
//   - `playerArrow` over the object tagged "Player", turned with its heading (north up);
//   - `finishMarker` over the active object tagged "Finish" (hidden when there is none);
//   - one copy of `jobMarker` per active job sign (tagged "Pickup" or "Put"), gathered when the
//     overlay is switched on (the map is opened);
//   - one copy of `placeLabel` per entry of `places`, its text the entry's name.
// A marker whose point is outside the picture is hidden, or with `keepAtEdge` held at the edge
// towards it (the minimap keeps the finish in sight that way).
// While it is on it shows `showWhileOn` (the map camera, hidden when the map is closed, so a
// closed map costs nothing) and switches `coveredCamera` off (the world camera the full-screen
// map hides, so an open map costs no more than driving); the wheel or a two-finger pinch raises and lowers `zoomRig` (the
// map's camera rig) within `zoomHeights` when set.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Camera;

struct MapPlace {
  Ref<Object> place;  // where the name is written
  std::string name;
  static void describe(TypeBuilder<MapPlace>& t);
};

class MapOverlay : public Component {
 public:
  Ref<Camera> mapCamera;       // whose picture this image shows
  float groundHeight = 0;      // m, the height of the map's plane
  Ref<Object> playerArrow;     // UI elements below this object
  Ref<Object> finishMarker;
  Ref<Object> jobMarker;       // copied per job sign; the original stays hidden
  Ref<Object> placeLabel;      // copied per place; the original stays hidden
  std::vector<MapPlace> places;
  bool keepAtEdge = false;
  Ref<Object> showWhileOn;
  Ref<Camera> coveredCamera;   // hidden whole under the picture while it is on: not drawn then
  Ref<Object> zoomRig;
  Vec2 zoomHeights{150, 2400};  // m above the map's plane: lowest, highest
  float zoomPerNotch = 0.85f;   // height factor per wheel notch away from the user

  static void describe(TypeBuilder<MapOverlay>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;
  void onAfterUpdates() override;

 private:
  struct Marker {
    Ref<Object> sign;  // the world object
    Ref<Object> ui;    // its marker
  };
  // The map camera's view this frame, worked out once for all the markers.
  struct View {
    Mat4 worldToCamera;
    Mat4 projection;
  };
  View view() const;
  // Where the camera sees a world point, 0..1 of its picture from the lower left; false behind it.
  bool viewPoint(const View& view, const Vec3& world, Vec2& at) const;
  void place(const View& view, Object& ui, const Vec3& world);
  void gatherJobs();
  void makeLabels();
  void zoom();

  std::vector<Marker> jobs_;
  std::vector<Marker> labels_;
};

}  // namespace ravo
