// Markers over a map camera's picture: where the camera sees their objects on the map's plane,
// turned with the player, hidden outside the picture or held at its edge, and the map's camera
// shown and the world camera rested while the overlay is on.
#include <cmath>

#include "cameras/map_overlay.h"
#include "cameras_world.h"

namespace ravo::test {
namespace {

class MapOverlayTest : public CamerasWorld {
 protected:
  MapOverlayTest() {
    eye.setPosition({100, 50, 200});  // 50 m above the plane at 0, looking straight down, north up
    eye.setEulerAngles({90, 0, 0});
    camera.targetTexture = "map";
    camera.targetScreenHeight = 0.5f;  // 640 x 360: the screen's shape
    overlay.mapCamera = &camera;
    overlay.playerArrow = &marker("Arrow");
    overlay.finishMarker = &marker("Finish");
    player.setTag("Player");
    finish.setTag("Finish");
  }
  Object& marker(const std::string& name) {
    Object& o = make(name, &image);
    o.addComponent<UiRect>();
    o.addComponent<Image>();
    return o;
  }
  Vec2 anchor(Object& o) { return o.getComponent<UiRect>()->anchorMin; }
  // Half the picture's height in metres on the plane.
  float halfHeight() const { return 50 * std::tan(30 * kDegToRad); }

  Object& canvas = *[this] {
    Object& c = make("Canvas");
    c.addComponent<Canvas>();
    return &c;
  }();
  Object& image = make("Map", &canvas);
  Object& eye = make("MapCamera");
  Camera& camera = *eye.addComponent<Camera>();
  Object& player = make("Car");
  Object& finish = make("FinishGate");
  MapOverlay& overlay = *image.addComponent<MapOverlay>();
};

TEST_F(MapOverlayTest, ArrowSitsOverThePlayerAndTurnsWithIt) {
  struct Case {
    Vec3 at;
    float heading;
    Vec2 anchor;  // 0..1 of the picture from its lower left
  };
  const float h = halfHeight(), w = h * 16 / 9;
  const Case cases[] = {
      {{100, 0, 200}, 0, {0.5f, 0.5f}},
      {{100 + w / 2, 3, 200}, 90, {0.75f, 0.5f}},       // east is right; the object's own height does not count
      {{100, -2, 200 + h / 2}, 200, {0.5f, 0.75f}},     // north is up
      {{100 - w * 0.9f, 0, 200 - h * 0.9f}, 315, {0.05f, 0.05f}},
  };
  for (const Case& c : cases) {
    player.setPosition(c.at);
    player.setEulerAngles({0, c.heading, 0});
    frames();
    EXPECT_NEAR(anchor(*overlay.playerArrow).x, c.anchor.x, 1e-3f) << c.heading;
    EXPECT_NEAR(anchor(*overlay.playerArrow).y, c.anchor.y, 1e-3f) << c.heading;
    EXPECT_NEAR(deltaAngle(overlay.playerArrow->getComponent<UiRect>()->rotation, -c.heading), 0, 1e-3f);
    EXPECT_TRUE(overlay.playerArrow->activeSelf());
  }
}

TEST_F(MapOverlayTest, MarkersOutsideThePictureHideOrStayAtItsEdge) {
  finish.setPosition({100, 0, 200 + 10 * halfHeight()});  // far north
  frames();
  EXPECT_FALSE(overlay.finishMarker->activeSelf());
  overlay.keepAtEdge = true;
  frames();
  EXPECT_TRUE(overlay.finishMarker->activeSelf());
  EXPECT_NEAR(anchor(*overlay.finishMarker).x, 0.5f, 1e-3f);
  EXPECT_NEAR(anchor(*overlay.finishMarker).y, 0.96f, 1e-3f);
  finish.setActive(false);  // no active finish: no marker
  frames();
  EXPECT_FALSE(overlay.finishMarker->activeSelf());
}

TEST_F(MapOverlayTest, WhileOnItShowsTheMapCameraAndRestsTheCoveredOne) {
  Object& world3d = make("MainCamera");
  auto& main = *world3d.addComponent<Camera>();
  image.setActive(false);
  eye.setActive(false);
  overlay.showWhileOn = &eye;
  overlay.coveredCamera = &main;
  image.setActive(true);
  frames();
  EXPECT_TRUE(eye.activeSelf());
  EXPECT_FALSE(main.enabled());
  image.setActive(false);
  frames();
  EXPECT_FALSE(eye.activeSelf());
  EXPECT_TRUE(main.enabled());
}

TEST_F(MapOverlayTest, WheelLowersTheRigWithinItsHeights) {
  overlay.zoomRig = &eye;
  overlay.zoomHeights = {20, 80};
  input.mouseScrolled(2);  // two notches in: 50 × 0.85²
  frames();
  EXPECT_NEAR(eye.position().y, 50 * 0.85f * 0.85f, 1e-3f);
  input.mouseScrolled(-40);
  frames();
  EXPECT_NEAR(eye.position().y, 80, 1e-3f);
}

}  // namespace
}  // namespace ravo
