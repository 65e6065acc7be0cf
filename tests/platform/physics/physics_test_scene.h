// Small scenes shared by the physics tests.
#pragma once

#include "platform/physics/physics_world.h"

namespace ravo::test {

inline constexpr float kStep = 0.02f;  // s, the engine's fixed step

// A world with helpers for the usual pieces: a static ground slab with its top at y = 0,
// boxes, and stepping.
struct Scene {
  PhysicsWorld world;

  ColliderId ground(int layer = 0) {
    ColliderSettings slab;
    slab.halfExtents = {50, 0.5f, 50};
    slab.pose.position = {0, -0.5f, 0};
    slab.layer = layer;
    return world.createCollider(slab);
  }

  BodyId body(const Vec3& position, float mass = 1.0f) {
    BodySettings settings;
    settings.pose.position = position;
    settings.mass = mass;
    return world.createBody(settings);
  }

  ColliderId box(BodyId owner, const Vec3& local = {}, float half = 0.5f, bool trigger = false, int layer = 0) {
    ColliderSettings settings;
    settings.body = owner;
    settings.halfExtents = {half, half, half};
    settings.pose.position = local;
    settings.trigger = trigger;
    settings.layer = layer;
    return world.createCollider(settings);
  }

  // A static box (no body) at a world position.
  ColliderId staticBox(const Vec3& position, float half, bool trigger, int layer = 0) {
    return box(BodyId{}, position, half, trigger, layer);
  }

  void run(int steps) {
    for (int i = 0; i < steps; ++i) world.step(kStep);
  }
};

}  // namespace ravo::test
