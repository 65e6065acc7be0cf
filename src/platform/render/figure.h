// Figure: a person made of separate generated parts that an animator can pose.
//
// When created, the figure builds its parts as children of its object, with its feet at the
// object's origin, facing +z, `height` metres tall:
//   "Hips"                     a pivot at the hips that carries the upper body, so a clip can
//                              lower or lean it (crouch, sit, ride):
//     "Torso", "Head"          capsule and sphere
//     "ArmL", "ArmR"           pivots at the shoulders, the arm hanging down from each
//   "LegL", "LegR"             pivots at the hips, the leg hanging down from each; a clip that
//                              lowers the hips moves these with them (a leg is not carried by
//                              the hips, so leaning the body does not swing the legs)
// Clips animate these by path ("Hips", "Hips/Torso", "Hips/ArmL", "LegR"...) with the rotation
// and position of each pivot; at rest every pivot's local rotation is zero and the figure stands.
// A part that already exists (a copy of a template that held a built figure) is not built
// again, so copies and re-activation never double the parts.
//
// The parts draw merged with every other figure's (MeshRenderer::drawsMerged).
//
// Which materials it wears is data (`skin`, `shirt`, `trousers`), so the look can change
// without touching the clips.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/render/render.h"

namespace ravo {

class Figure : public Component {
 public:
  float height = 1.75f;         // m, feet to the top of the head
  MaterialRef skin{"Skin"};
  MaterialRef shirt{"ShirtBlue"};
  MaterialRef trousers{"Trousers"};
  bool castShadows = false;

  // Puts on another shirt: the torso and arms are redrawn in it (already built or not).
  void wear(const MaterialRef& newShirt);

  // Local positions of the pivots for a figure of `height`, in metres from the feet.
  static Vec3 hipPivot(float height, float side);       // side -1 left, +1 right, 0 the middle
  static Vec3 shoulderPivot(float height, float side);

  static void describe(TypeBuilder<Figure>& t);

 protected:
  void onCreated() override;

 private:
  Object& part(Object& parent, const char* name, const Vec3& localPosition);
  void shape(Object& on, MeshShape shape, float radius, float length, const MaterialRef& material,
             const Vec3& offset);
};

}  // namespace ravo
