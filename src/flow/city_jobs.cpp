#include "flow/city_jobs.h"

#include <iterator>
#include <string>

#include "flow/coin_rotate.h"
#include "platform/core/world.h"
#include "platform/packages/traffic/waypoint_mover.h"
#include "platform/packages/world/world_tiles.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render.h"

namespace ravo {

namespace {

constexpr float kStreetTop = 0.02f;     // m above the city's ground, as the layout builds streets
constexpr float kPavementTop = 0.15f;   // m, kerb height
constexpr float kTriggerLength = 10;    // m along the street
constexpr float kTriggerHeight = 4;     // m
constexpr float kSignHeight = 4.2f;     // m above the street, a marker's spinning sign atop its beacon
constexpr float kBeaconHeight = 3.5f;   // m: a see-through column standing on the marker
constexpr float kBeaconRadius = 1.4f;   // m
constexpr int kPassengersPerStop = 3;
// Across the pavement, from the kerb: the city layout keeps about 2 m clear of buildings.
constexpr float kKerbSide = 0.4f;       // m, where passengers step to the kerb
constexpr float kWaiting = 1.1f;        // m, where they wait
constexpr float kShelter = 1.5f;        // m, the shelter's and the crates' middle
const char* const kShirts[] = {"ShirtRed", "ShirtBlue", "ShirtGreen"};

Object* child(Object& parent, std::string name, const Vec3& position) {
  Object* o = parent.world().createObject(std::move(name), &parent);
  o->setPosition(position);
  return o;
}

MeshRenderer* addShape(Object& parent, std::string name, const Vec3& localPosition, const MeshDesc& mesh,
                       std::string material) {
  Object* o = parent.world().createObject(std::move(name), &parent);
  o->setLocalPosition(localPosition);
  auto* renderer = o->addComponent<MeshRenderer>();
  renderer->mesh = mesh;
  renderer->materials = {MaterialRef{std::move(material)}};
  return renderer;
}

MeshDesc boxMesh(Vec3 size) {
  MeshDesc m;
  m.shape = MeshShape::Box;
  m.size = size;
  return m;
}

MeshDesc roundMesh(MeshShape shape, float radius, float height = 2) {
  MeshDesc m;
  m.shape = shape;
  m.radius = radius;
  m.height = height;
  m.segments = 12;
  return m;
}

// A trigger across the street at the spot, tagged `tag`, facing along the street.
Object* streetTrigger(Object& parent, std::string name, const StreetSpot& spot, const StreetGrid& grid, const char* tag) {
  Object* o = child(parent, std::move(name), spot.at(0, 0, kStreetTop));
  o->setRotation(Quat::lookRotation(spot.along));
  o->setTag(tag);
  if (const int layer = o->world().project().layerIndex("Trigger"); layer >= 0) o->setLayer(layer);
  auto* box = o->addComponent<BoxCollider>();
  box->isTrigger = true;
  box->center = {0, kTriggerHeight / 2, 0};
  box->size = {grid.streetWidth, kTriggerHeight, kTriggerLength};
  return o;
}

// A marker: a painted patch in the middle of the street and a spinning sign above it.
void addMarker(Object& trigger, const char* material) {
  MeshDesc patch;
  patch.shape = MeshShape::Plane;
  patch.size = {3, 1, kTriggerLength - 2};
  addShape(trigger, "Patch", {0, 0.01f, 0}, patch, material);
  MeshDesc column;
  column.shape = MeshShape::Cylinder;
  column.radius = kBeaconRadius;
  column.height = kBeaconHeight;
  column.segments = 20;
  addShape(trigger, "Beacon", {0, kBeaconHeight / 2, 0}, column, std::string(material) + "Beacon")->castShadows = false;
  Object* sign = trigger.world().createObject("Sign", &trigger);
  sign->setLocalPosition({0, kSignHeight, 0});
  sign->addComponent<coinRotate>();
  addShape(*sign, "Board", {}, boxMesh({1, 1, 0.12f}), material);
}

// What automatic doors and passenger counters see of a person: a trigger capsule on a body that
// only code moves, so the person touches nothing on the way.
void addPersonVolume(Object& person) {
  auto* body = person.addComponent<RigidBody>();
  body->isKinematic = true;
  body->useGravity = false;
  auto* volume = person.addComponent<CapsuleCollider>();
  volume->isTrigger = true;
  volume->center = {0, 0.85f, 0};
  volume->radius = 0.25f;
  volume->height = 1.7f;
}

void addPassenger(Object& group, const StreetSpot& spot, int index, float pavement) {
  const float ahead = (static_cast<float>(index) - 1) * 1.4f;
  Object* person = child(group, "Orang" + std::to_string(index + 1), spot.at(pavement + kWaiting, ahead, kPavementTop));
  person->setTag("Flesh");
  addPersonVolume(*person);
  person->addComponent<StreamedWithTiles>();  // far stops' passengers stand still
  addShape(*person, "Body", {0, 0.75f, 0}, roundMesh(MeshShape::Capsule, 0.22f, 1.3f), kShirts[index % std::size(kShirts)]);
  addShape(*person, "Head", {0, 1.58f, 0}, roundMesh(MeshShape::Sphere, 0.14f), "Skin");
  auto* walk = person->addComponent<WaypointMover>();
  // Out to the kerb, along it, and back to the shelter.
  walk->points = {spot.at(pavement + kKerbSide, ahead + 0.7f, kPavementTop),
                  spot.at(pavement + kKerbSide, ahead - 0.7f, kPavementTop), spot.at(pavement + kWaiting, ahead, kPavementTop)};
  walk->speed = 1.1f;
  walk->pause = 0.4f;
  walk->setEnabled(false);  // they stand until a vehicle stops at their stop
}

void addStop(Object& parent, std::string name, const StreetSpot& spot, const StreetGrid& grid) {
  const float pavement = grid.streetWidth / 2;  // kerb's distance from the centre line
  Object* stop = child(parent, std::move(name), spot.at(pavement, 0, 0));
  streetTrigger(*stop, "Trigger", spot, grid, "Penumpang");
  Object* passengers = child(*stop, "Penumpang", spot.at(pavement, 0, kPavementTop));
  for (int i = 0; i < kPassengersPerStop; ++i) addPassenger(*passengers, spot, i, pavement);
  Object* shelter = child(*stop, "Shelter", spot.at(pavement + kShelter, 0, kPavementTop));
  shelter->setRotation(Quat::lookRotation(spot.along));  // its +x is the pavement side
  addShape(*shelter, "Roof", {0, 2.5f, 0}, boxMesh({1.4f, 0.1f, 4.5f}), "LampPost");
  addShape(*shelter, "Back", {0.6f, 1.25f, 0}, boxMesh({0.08f, 2.5f, 4.5f}), "LampPost");
  addShape(*shelter, "Sign", {-0.6f, 2.85f, 2.2f}, boxMesh({0.6f, 0.6f, 0.05f}), "Marker");
}

void addCargoJob(Object& parent, const StreetSpot& pickup, const StreetSpot& putDown, const StreetGrid& grid) {
  const float pavement = grid.streetWidth / 2 + kShelter;
  Object* job = child(parent, "Muatan", pickup.at(0, 0, 0));
  Object* start = streetTrigger(*job, "TandaStart", pickup, grid, "Pickup");
  addMarker(*start, "Marker");
  Object* finish = streetTrigger(*job, "TandaFinish", putDown, grid, "Put");
  addMarker(*finish, "PutMarker");
  finish->setActive(false);  // shown once the cargo is loaded
  child(*job, "PutPoint", putDown.at(pavement, 0, kPavementTop));
  Object* crate = child(*job, "Barang", pickup.at(pavement, 0, kPavementTop));
  addShape(*crate, "Crate", {0, 0.5f, 0}, boxMesh({1, 1, 1}), "Crate");
}

}  // namespace

std::vector<Vec3> jobPlaces(const CityPlan& city, const StreetGrid& grid) {
  const float in = grid.streetWidth / 2 + kShelter;
  return {northSouthSpot(city, grid, 0.5f).at(in, 0), eastWestSpot(city, grid, 0.5f).at(in, 0),
          northSouthSpot(city, grid, 1.5f).at(in, 0), eastWestSpot(city, grid, -1.5f).at(in, 0)};
}

void addCityJobs(Object& worldRoot, const std::vector<CityPlan>& cities, const StreetGrid& grid) {
  Object* jobs = worldRoot.world().createObject("Jobs", &worldRoot);
  const size_t count = cities.size();
  for (size_t i = 0; i < count; ++i) {
    const CityPlan& city = cities[i];
    Object* root = child(*jobs, city.name.empty() ? "City" : city.name, city.center);
    addStop(*root, "Halte1", northSouthSpot(city, grid, 0.5f), grid);
    addStop(*root, "Halte2", eastWestSpot(city, grid, 0.5f), grid);
    if (count > 1) addCargoJob(*root, northSouthSpot(city, grid, 1.5f), eastWestSpot(cities[(i + 1) % count], grid, -1.5f), grid);
  }
}

}  // namespace ravo
