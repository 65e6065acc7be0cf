// Field descriptions of the render components and records, and their registration.
#include "platform/render/render.h"

namespace ravo {

void ViewRect::describe(TypeBuilder<ViewRect>& t) {
  t.field("x", &ViewRect::x).field("y", &ViewRect::y);
  t.field("width", &ViewRect::width).field("height", &ViewRect::height);
}

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView, "deg");
  t.field("nearClip", &Camera::nearClip, "m").field("farClip", &Camera::farClip, "m");
  t.field("viewport", &Camera::viewport).field("depth", &Camera::depth);
  t.field("cullingMask", &Camera::cullingMask).field("clearColor", &Camera::clearColor);
  t.field("clearDepthOnly", &Camera::clearDepthOnly).field("invertCulling", &Camera::invertCulling);
  t.field("targetTexture", &Camera::targetTexture);
  t.field("targetWidth", &Camera::targetWidth, "px").field("targetHeight", &Camera::targetHeight, "px");
}

void MeshDesc::describe(TypeBuilder<MeshDesc>& t) {
  t.field("shape", &MeshDesc::shape).field("size", &MeshDesc::size, "m");
  t.field("radius", &MeshDesc::radius, "m").field("height", &MeshDesc::height, "m");
  t.field("width", &MeshDesc::width, "m").field("segments", &MeshDesc::segments);
  t.field("path", &MeshDesc::path, "m").field("heights", &MeshDesc::heights, "m");
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh).field("materials", &MeshRenderer::materials);
  t.field("castShadows", &MeshRenderer::castShadows).field("receiveShadows", &MeshRenderer::receiveShadows);
  t.field("isStatic", &MeshRenderer::isStatic);
}

void Light::describe(TypeBuilder<Light>& t) {
  t.field("kind", &Light::kind).field("color", &Light::color).field("intensity", &Light::intensity);
  t.field("range", &Light::range, "m").field("spotAngle", &Light::spotAngle, "deg");
  t.field("castsShadows", &Light::castsShadows);
}

void registerRenderTypes() {
  TypeRegistry& r = typeRegistry();
  if (r.find("Camera")) return;  // already done
  r.enumeration<MeshShape>("MeshShape", {{"Box", MeshShape::Box},
                                         {"Cylinder", MeshShape::Cylinder},
                                         {"Capsule", MeshShape::Capsule},
                                         {"Sphere", MeshShape::Sphere},
                                         {"Plane", MeshShape::Plane},
                                         {"RoadStrip", MeshShape::RoadStrip},
                                         {"Wheel", MeshShape::Wheel},
                                         {"HeightField", MeshShape::HeightField}});
  r.enumeration<LightKind>("LightKind",
                           {{"Directional", LightKind::Directional}, {"Point", LightKind::Point}, {"Spot", LightKind::Spot}});
  r.record<ViewRect>("ViewRect");
  r.record<MeshDesc>("MeshDesc");
  r.component<Camera>("Camera");
  r.component<MeshRenderer>("MeshRenderer");
  r.component<Light>("Light");
}

}  // namespace ravo
