#include "flow/city_world.h"

#include "flow/city_jobs.h"
#include "flow/city_lamps.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"

namespace ravo {

void CityWorld::onCreated() {
  for (const CityPlan& city : cities) {
    Object* root = world().createObject(city.name.empty() ? "City" : city.name, &object());
    build(layOutCity(city, grid), *root);
    if (city.finish) city.finish->setPosition(city.center);
  }
  Object* roadsRoot = world().createObject("Roads", &object());
  const std::vector<RoadLink> links = validRoads();
  for (const RoadLink& link : links) build(layOutRoad(cities[link.from], cities[link.to], grid), *roadsRoot);
  if (traffic) traffic->setLanes(lanes(links));
  addCityJobs(object(), cities, grid);
  lightStreetLamps(object());
}

std::vector<RoadLink> CityWorld::validRoads() const {
  std::vector<RoadLink> out;
  for (const RoadLink& link : roads)
    if (joinsTwoCities(link)) out.push_back(link);
  return out;
}

bool CityWorld::joinsTwoCities(const RoadLink& link) const {
  const int count = static_cast<int>(cities.size());
  if (link.from >= 0 && link.from < count && link.to >= 0 && link.to < count && link.from != link.to) return true;
  logWarning("CityWorld: road " + std::to_string(link.from) + "-" + std::to_string(link.to) +
             " does not join two cities; skipped");
  return false;
}

std::vector<TrafficLane> CityWorld::lanes(const std::vector<RoadLink>& links) const {
  std::vector<TrafficLane> out;
  for (const CityPlan& city : cities)
    for (std::vector<Vec3>& lane : streetLanes(city, grid)) out.emplace_back(std::move(lane));
  for (const RoadLink& link : links)
    for (std::vector<Vec3>& lane : roadLanes(cities[link.from], cities[link.to], grid)) out.emplace_back(std::move(lane));
  return out;
}

void CityWorld::build(const std::vector<WorldPiece>& pieces, Object& parent) {
  for (const WorldPiece& p : pieces) {
    Object* o = world().createObject(p.name, &parent);
    o->setPositionAndRotation(p.position, Quat::fromEuler({0, p.heading, 0}));
    auto* renderer = o->addComponent<MeshRenderer>();
    renderer->mesh = p.mesh;
    renderer->materials = {MaterialRef{p.material}};
    if (!p.solid) continue;
    auto* collider = o->addComponent<BoxCollider>();
    collider->size = p.mesh.size;
  }
}

void CityWorld::describe(TypeBuilder<CityWorld>& t) {
  t.field("grid", &CityWorld::grid);
  t.field("cities", &CityWorld::cities);
  t.field("roads", &CityWorld::roads);
  t.field("traffic", &CityWorld::traffic);
}

}  // namespace ravo
