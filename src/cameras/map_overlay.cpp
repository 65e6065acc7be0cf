/*
 * Projects world objects through the map camera and anchors UI elements at the resulting picture
 * positions. Enabling the overlay rebuilds the job markers and, if there are none yet, the place
 * labels; both kinds are kept as pairs of world object and UI copy. Each frame zoom moves the rig
 * first, and after all updates the camera's view is computed and place positions the arrow, the
 * finish, the jobs and the labels with it. Disabling restores the covered camera but keeps the
 * copies.
 */
#include "cameras/map_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace ravo {

namespace {
constexpr float kEdgeMargin = 0.04f;  // of the picture: markers held at the edge stay this far in

// Accepts null, and calls setActive only on a real change, since this runs for the markers every
// frame.
void show(Object* o, bool visible) {
  if (o && o->activeSelf() != visible) o->setActive(visible);
}

// A marker copied from a hidden original, beside it.
Object* copyOf(Object& original) {
  Object* copy = original.world().instantiate(original, original.position(), original.rotation(), original.parent());
  if (copy) copy->setActive(true);
  return copy;
}
}  // namespace

void MapPlace::describe(TypeBuilder<MapPlace>& t) {
  t.field("place", &MapPlace::place);
  t.field("name", &MapPlace::name);
}

void MapOverlay::describe(TypeBuilder<MapOverlay>& t) {
  t.field("mapCamera", &MapOverlay::mapCamera);
  t.field("groundHeight", &MapOverlay::groundHeight, "m");
  t.field("playerArrow", &MapOverlay::playerArrow);
  t.field("finishMarker", &MapOverlay::finishMarker);
  t.field("jobMarker", &MapOverlay::jobMarker);
  t.field("placeLabel", &MapOverlay::placeLabel);
  t.field("places", &MapOverlay::places);
  t.field("keepAtEdge", &MapOverlay::keepAtEdge);
  t.field("showWhileOn", &MapOverlay::showWhileOn);
  t.field("coveredCamera", &MapOverlay::coveredCamera);
  t.field("zoomRig", &MapOverlay::zoomRig);
  t.field("zoomHeights", &MapOverlay::zoomHeights, "m");
  t.field("zoomPerNotch", &MapOverlay::zoomPerNotch);
}

void MapOverlay::onEnabled() {
  show(showWhileOn.get(), true);
  if (coveredCamera) coveredCamera->setEnabled(false);
  // Job signs are gathered at each enabling, as the active ones may differ; labels come from the
  // fixed `places` list and are made once.
  gatherJobs();
  if (labels_.empty()) makeLabels();
}

void MapOverlay::onDisabled() {
  show(showWhileOn.get(), false);
  if (coveredCamera) coveredCamera->setEnabled(true);
}

void MapOverlay::gatherJobs() {
  // The old copies are destroyed before the list is cleared, or they would stay in the UI with
  // nothing to move or hide them.
  for (Marker& m : jobs_)
    if (m.ui) world().destroy(m.ui.get());
  jobs_.clear();
  if (!jobMarker) return;
  show(jobMarker.get(), false);
  for (const char* tag : {"Pickup", "Put"})
    for (Object* sign : world().findAllWithTag(tag))
      if (sign->activeInHierarchy()) jobs_.push_back({sign, copyOf(*jobMarker)});
}

void MapOverlay::makeLabels() {
  if (!placeLabel) return;
  show(placeLabel.get(), false);
  for (const MapPlace& p : places) {
    if (!p.place) continue;
    Object* label = copyOf(*placeLabel);
    if (!label) continue;
    if (auto* text = label->getComponentInChildren<Text>()) text->text = p.name;
    labels_.push_back({p.place, label});
  }
}

void MapOverlay::onFrame() { zoom(); }

// The wheel, or two fingers spreading and closing, lower and raise the rig.
void MapOverlay::zoom() {
  const Input* input = world().service<Input>();
  if (!zoomRig || !input) return;
  // No scroll gives a factor of 1 and one notch away gives 0.85, so each notch changes the height
  // by the same proportion at any zoom.
  float factor = std::pow(zoomPerNotch, input->scroll());
  if (input->touches().size() == 2) {
    const Touch& a = input->touches()[0];
    const Touch& b = input->touches()[1];
    const float before = distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float now = distance(a.position, b.position);
    // Spreading from 100 to 125 pixels gives 0.8 and lowers the rig. Spreads of a pixel or less
    // are ignored, as the ratio would be wild or divide by zero.
    if (before > 1 && now > 1) factor *= before / now;
  }
  if (factor == 1) return;
  Vec3 p = zoomRig->position();
  // The factor scales the height above the map's plane, not the world y: with the plane at 20 and
  // the rig at 1020, one notch gives 20 + 1000 * 0.85 = 870.
  p.y = groundHeight + std::clamp((p.y - groundHeight) * factor, zoomHeights.x, zoomHeights.y);
  zoomRig->setPosition(p);
}

// Needs a mapCamera, which onAfterUpdates checks first. The aspect is that of the camera's own
// target, so markers match its picture whatever the screen's shape.
MapOverlay::View MapOverlay::view() const {
  const Camera& c = *mapCamera;
  const PixelSize size = targetSize(c, world().screen());
  const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
  return {c.object().localToWorld().inverse(), Mat4::perspective(c.fieldOfView, aspect, c.nearClip, c.farClip)};
}

bool MapOverlay::viewPoint(const View& view, const Vec3& point, Vec2& at) const {
  // The object's own height is dropped; under a perspective camera a raised object would otherwise
  // be marked beside its place on the map.
  const Vec3 seen = view.worldToCamera.transformPoint({point.x, groundHeight, point.z});
  // Points behind the camera must stop here, as the perspective divide would mirror them into the
  // picture.
  if (seen.z <= 0) return false;
  const Vec3 ndc = view.projection.transformPoint(seen);
  // Maps -1..1 to 0..1, so 0.5 becomes 0.75.
  at = {(ndc.x + 1) / 2, (ndc.y + 1) / 2};
  return true;
}

void MapOverlay::place(const View& view, Object& ui, const Vec3& point) {
  Vec2 at;
  const bool seen = viewPoint(view, point, at);
  const bool inside = seen && at.x >= 0 && at.x <= 1 && at.y >= 0 && at.y <= 1;
  if (!inside && keepAtEdge && seen) {
    // Along the line from the middle towards the point, to the edge.
    const Vec2 d = at - Vec2{0.5f, 0.5f};
    const float reach = 0.5f - kEdgeMargin;
    // The larger offset lands on the margin and the other keeps its proportion: (1.5, 0.7) has
    // offsets (1, 0.2), scale 0.46, and ends at (0.96, 0.592). A point outside has an offset above
    // 0.5, so the divisor is not zero.
    const float scale = reach / std::max(std::fabs(d.x), std::fabs(d.y));
    at = Vec2{0.5f, 0.5f} + d * scale;
  }
  show(&ui, inside || (keepAtEdge && seen));
  // Equal anchors pin the element to one point, so its size does not stretch with the picture.
  if (auto* rect = ui.getComponent<UiRect>()) rect->anchorMin = rect->anchorMax = at;
}

void MapOverlay::onAfterUpdates() {
  if (!mapCamera || !mapCamera->isActiveAndEnabled()) return;
  const View camera = view();
  if (playerArrow) {
    Object* player = world().findWithTag("Player");
    show(playerArrow.get(), player != nullptr);
    if (player) {
      place(camera, *playerArrow, player->position());
      if (auto* rect = playerArrow->getComponent<UiRect>()) rect->rotation = -player->eulerAngles().y;  // north up
    }
  }
  if (finishMarker) {
    // Looked up every frame, so the marker moves over when another finish becomes active.
    Object* finish = world().findWithTag("Finish");
    show(finishMarker.get(), finish != nullptr);
    if (finish) place(camera, *finishMarker, finish->position());
  }
  for (Marker& m : jobs_)
    if (m.ui) {
      // The marker of a vanished or inactive sign is hidden but stays in the list, and returns if
      // the sign becomes active again.
      if (m.sign && m.sign->activeInHierarchy()) place(camera, *m.ui, m.sign->position());
      else show(m.ui.get(), false);
    }
  for (Marker& m : labels_)
    if (m.ui && m.sign) place(camera, *m.ui, m.sign->position());
}

}  // namespace ravo
