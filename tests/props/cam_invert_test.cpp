// The mirror flip: the mirror camera's picture is flipped left to right and drawn with inverted
// culling; other cameras are left alone.
#include "props/cam_invert.h"
#include "props_world.h"

namespace ravo {
namespace {

class MirrorCamera : public test::PropsWorld {
 protected:
  MirrorCamera() {
    mirror = world.createObject("Mirror")->addComponent<Camera>();
    mirror->viewport = {0.3f, 0.8f, 0.4f, 0.2f};
    flip = mirror->object().addComponent<CamInvert>();
    normal = world.createObject("Main")->addComponent<Camera>();
    world.runFrame(1.0 / 60);
  }
  // Where a point to the camera's right lands on its picture: -1 left edge .. 1 right edge.
  static float pictureX(const Mat4& projection) {
    const Vec3 right{1, 0, 5};  // camera space: 1 m right, 5 m ahead
    return projection.transformPoint(right).x;
  }
  static float aspect(const Camera& c, const Screen& s) {
    return static_cast<float>(s.width) * c.viewport.width / (static_cast<float>(s.height) * c.viewport.height);
  }

  Camera* mirror = nullptr;
  Camera* normal = nullptr;
  CamInvert* flip = nullptr;
};

TEST_F(MirrorCamera, FlipsThePictureLeftToRightAndInvertsCulling) {
  ASSERT_TRUE(mirror->customProjection.has_value());
  const Mat4 own = Mat4::perspective(mirror->fieldOfView, aspect(*mirror, world.screen()), mirror->nearClip, mirror->farClip);
  EXPECT_LT(pictureX(*mirror->customProjection), 0);
  EXPECT_NEAR(pictureX(*mirror->customProjection), -pictureX(own), 1e-5);
  EXPECT_TRUE(mirror->invertCulling);
  EXPECT_FALSE(normal->customProjection.has_value());
  EXPECT_FALSE(normal->invertCulling);
}

TEST_F(MirrorCamera, FollowsChangesToTheCamerasOwnSettings) {
  mirror->fieldOfView = 30;
  world.runFrame(1.0 / 60);
  const Mat4 own = Mat4::perspective(30, aspect(*mirror, world.screen()), mirror->nearClip, mirror->farClip);
  EXPECT_NEAR(pictureX(*mirror->customProjection), -pictureX(own), 1e-5);
}

TEST_F(MirrorCamera, SwitchedOffGivesTheCameraBackItsOwnPicture) {
  flip->setEnabled(false);
  world.runFrame(1.0 / 60);
  EXPECT_FALSE(mirror->customProjection.has_value());
  EXPECT_FALSE(mirror->invertCulling);
}

}  // namespace
}  // namespace ravo
