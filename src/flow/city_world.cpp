/*
 * Turns the scene's compact description into objects, once, when the component is created. Layout
 * functions return lists of pieces, and build makes each list into objects with renderers and, for
 * solid pieces, colliders. The checked road links are worked out once and shared by the flat
 * zones, roads, map and traffic lanes, so all of them agree on which roads exist. One terrain
 * shape, made from the repaired plan and the flat zones, likewise serves bridges, roadsides,
 * ground and water.
 */
#include "flow/city_world.h"

#include <algorithm>

#include "flow/city_jobs.h"
#include "flow/facades.h"
#include "flow/trees.h"
#include "flow/city_lamps.h"
#include "flow/map_layer.h"
#include "flow/water_surfaces.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/traffic/waypoint_mover.h"
#include "platform/packages/world/world_tiles.h"
#include "platform/physics/collider_components.h"
#include "platform/render/figure.h"

namespace ravo {

namespace {

// A box collider round a mesh's points: a solid that pushes as its shape does without the cost of
// a triangle tree (built again each time its tile streams in).
void addBoundsCollider(Object& o, const MeshData& data) {
  // The mesh must have at least one point: the bounds start from the first, not from zero, so a
  // mesh lying wholly to one side of its origin gets no box stretched back to it.
  Vec3 lo = data.positions.front(), hi = lo;
  for (const Vec3& q : data.positions) {
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
  }
  auto* box = o.addComponent<BoxCollider>();
  // The points need not be centred on the object's origin: heights from 0 to 1.4 give a centre of
  // 0.7 and a size of 1.4.
  box->center = (lo + hi) * 0.5f;
  box->size = hi - lo;
}


constexpr float kWalkSpeed = 1.3f;  // m/s

// About three times the walking pace, so a cyclist laps the walker whose loop it shares.
constexpr float kCycleSpeed = 4.0f;  // m/s

}  // namespace

void CityWorld::onCreated() {
  // This sets the day face; WindowLights starts with no face shown, so it sets the one for the
  // hour once it finds the sky clock.
  if (auto* library = world().service<MaterialLibrary>()) defineFacades(*library);
  object().addComponent<WindowLights>();
  for (const CityPlan& city : cities) {
    Object* root = world().createObject(city.name.empty() ? "City" : city.name, &object());
    build(layOutCity(city, grid), *root);
    buildWalkers(city, *root);
  }
  // Filtered once here: the code below indexes `cities` by these links without checking again, and
  // each further call would log the skipped roads again.
  const std::vector<RoadLink> links = validRoads();
  // Must come before the shape and the map are made, as both take their numbers from `terrain`.
  for (const std::string& problem : repairPlan(terrain)) logWarning("CityWorld: " + problem);
  const TerrainShape shape(terrain, water, flatZones(links));
  Object* roadsRoot = world().createObject("Roads", &object());
  for (const RoadLink& link : links) {
    const CityPlan& from = cities[static_cast<size_t>(link.from)];
    const CityPlan& to = cities[static_cast<size_t>(link.to)];
    build(layOutRoad(from, to, link, grid), *roadsRoot);
    build(layOutBridges(roadLine(from, to, grid), link.width(grid), shape), *roadsRoot);
    build(layOutRoadside(roadLine(from, to, grid), link.width(grid), shape), *roadsRoot);
  }
  build(layOutTerrain(shape), *world().createObject("Terrain", &object()));
  Object* waterRoot = world().createObject("Water", &object());
  build(layOutWater(shape), *waterRoot);
  makeWaterSurfaces(*waterRoot, shape);
  buildRailway();
  for (const ReservedArea& area : reserved) world().createObject(area.name, &object())->setPosition(area.center);
  // The map's own flat world, outside this object so that tile streaming never switches it off.
  buildMapLayer(*world().createObject("Peta"), layOutMap({grid, cities, links, terrain, water, railway}));
  if (traffic) traffic->setLanes(lanes(links));
  addCityJobs(object(), cities, grid);
  lightStreetLamps(object());
}

// Gathers the ground that must stay level: cities, roads, railway and reserved areas. Boxes take
// half sizes and lines take half widths, so a 16 m motorway passes 8.
FlatZones CityWorld::flatZones(const std::vector<RoadLink>& links) const {
  FlatZones flat;
  for (const CityPlan& city : cities) {
    // halfSize ends at the ring street's centre line, so half a street more reaches its outer
    // kerb: with 4 blocks and the default grid, 2 * 48 + 6 = 102 m.
    const float half = city.halfSize(grid) + grid.streetWidth / 2;
    flat.boxes.push_back({city.center, half, half});
  }
  for (const RoadLink& link : links)
    flat.addLine(roadLine(cities[static_cast<size_t>(link.from)], cities[static_cast<size_t>(link.to)], grid),
                 link.width(grid) / 2);
  flat.addLine(railLine(railway), 2);
  for (const ReservedArea& area : reserved) flat.boxes.push_back({area.center, area.size.x / 2, area.size.z / 2});
  return flat;
}

// A line of fewer than two points has no direction, so then nothing is made and the train stays
// where the scene put it.
void CityWorld::buildRailway() {
  const std::vector<Vec3> line = railLine(railway);
  if (line.size() < 2) return;
  Object* root = world().createObject("Railway", &object());
  root->setPosition(line.front());
  build(layOutRailway(railway), *root);
  build(layOutStations(railway, cities, grid), *root);
  auto* track = root->addComponent<RailTrack>();
  track->points = line;
  if (!train) return;
  train->track = track;
  const LineSpot spot = alongLine(line, railway.trainAt);
  Object& body = train->object();
  // Only x and z come from the line; the train keeps the height it has in the scene.
  body.setPositionAndRotation({spot.position.x, body.position().y, spot.position.z}, Quat::lookRotation(spot.direction));
}

void CityWorld::buildWalkers(const CityPlan& city, Object& parent) {
  static const char* const kShirts[] = {"ShirtBlue", "ShirtRed", "ShirtGreen", "BuildingA", "SedanBody", "SuvBody"};
  const std::vector<std::vector<Vec3>> routes = walkerRoutes(city, grid);
  // Counts the people made in this city, walkers then cyclists, to hand out shirts in turn: after
  // six walkers the first cyclist has index 6, and 6 % 6 = 0 gives the first shirt again. A failed
  // copy uses up no shirt.
  int index = 0;
  const auto add = [&](const TemplateRef& kind, const std::string& name, const std::vector<Vec3>& route, float speed) {
    Object* person = world().instantiate(kind, route.front(), Quat::identity(), &parent);
    if (!person) return;  // the template is missing: logged by instantiate
    person->setName(name);
    person->setTag("Flesh");
    if (auto* figure = person->getComponentInChildren<Figure>()) figure->wear(MaterialRef{kShirts[index % std::size(kShirts)]});
    ++index;
    auto* mover = person->addComponent<WaypointMover>();
    mover->points = route;
    mover->speed = speed;
    person->addComponent<StreamedWithTiles>();  // stands still while its part of town is far off
  };
  for (size_t i = 0; i < routes.size(); ++i) add(walker, "Walker" + std::to_string(i + 1), routes[i], kWalkSpeed);
  // Riders reuse the walkers' routes from the first on, so there are never more cyclists than
  // routes, whatever the grid asks for.
  for (size_t i = 0; i < routes.size() && static_cast<int>(i) < grid.cyclistsPerCity; ++i)
    add(cyclist, "Cyclist" + std::to_string(i + 1), routes[i], kCycleSpeed);
}

std::vector<RoadLink> CityWorld::validRoads() const {
  std::vector<RoadLink> out;
  for (const RoadLink& link : roads)
    if (joinsTwoCities(link)) out.push_back(link);
  return out;
}

// With three cities the valid indices are 0 to 2, so 1-3 is refused, and so is 1-1, which would
// leave a road no direction to run in.
bool CityWorld::joinsTwoCities(const RoadLink& link) const {
  const int count = static_cast<int>(cities.size());
  if (link.from >= 0 && link.from < count && link.to >= 0 && link.to < count && link.from != link.to) return true;
  logWarning("CityWorld: road " + std::to_string(link.from) + "-" + std::to_string(link.to) +
             " does not join two cities; skipped");
  return false;
}

// Street lanes of all cities come first, then road lanes. `links` must come from validRoads, as
// the indices are not checked here.
std::vector<TrafficLane> CityWorld::lanes(const std::vector<RoadLink>& links) const {
  std::vector<TrafficLane> out;
  for (const CityPlan& city : cities)
    for (std::vector<Vec3>& lane : streetLanes(city, grid)) out.emplace_back(std::move(lane));
  for (const RoadLink& link : links)
    for (std::vector<Vec3>& lane : roadLanes(cities[static_cast<size_t>(link.from)], cities[static_cast<size_t>(link.to)], link, grid))
      out.emplace_back(std::move(lane));
  return out;
}

void CityWorld::build(const std::vector<WorldPiece>& pieces, Object& parent) {
  std::vector<Object*> made;
  for (const WorldPiece& p : pieces) {
    // Only a piece already made can be a parent. At piece 5, `made` holds 0 to 4, so parent 2 is
    // used, while -1, 5 or 7 falls back to `parent`.
    const bool under = p.parent >= 0 && static_cast<size_t>(p.parent) < made.size();
    Object* o = world().createObject(p.name, under ? made[static_cast<size_t>(p.parent)] : &parent);
    // Added for every piece, before any `continue`, so that positions in `made` match those in
    // `pieces`.
    made.push_back(o);
    // Set after parenting and in world space, so a parent's own place and heading do not shift the
    // piece.
    o->setPositionAndRotation(p.position, Quat::fromEuler({0, p.heading, 0}));
    // A negative layer index is raised to 0.
    if (!p.layer.empty()) o->setLayer(std::max(world().project().layerIndex(p.layer), 0));
    auto* renderer = o->addComponent<MeshRenderer>();
    renderer->mesh = p.mesh;
    // The order matters: the first material is for the mesh's first slot, and the others follow
    // slot by slot.
    renderer->materials = {MaterialRef{p.material}};
    for (const std::string& slot : p.otherSlots) renderer->materials.push_back(MaterialRef{slot});
    renderer->isStatic = true;  // batched per tile and material
    if (!p.solid) continue;
    if (p.mesh.shape == MeshShape::Box || p.mesh.shape == MeshShape::Building) {
      o->addComponent<BoxCollider>()->size = p.mesh.size;
      continue;
    }
    // Reached only by solid pieces that are not boxes or buildings, so the mesh is generated here
    // just for those whose collider needs its points.
    const MeshData data = generateMesh(p.mesh);
    if (p.mesh.shape == MeshShape::Hull) {  // a parked car: the box round its body, not its triangles
      addBoundsCollider(*o, data);
      continue;
    }
    auto* collider = o->addComponent<MeshCollider>();
    collider->points = data.positions;
    collider->triangles.assign(data.indices.begin(), data.indices.end());
  }
}

void CityWorld::describe(TypeBuilder<CityWorld>& t) {
  t.field("grid", &CityWorld::grid);
  t.field("cities", &CityWorld::cities);
  t.field("roads", &CityWorld::roads);
  t.field("terrain", &CityWorld::terrain);
  t.field("water", &CityWorld::water);
  t.field("railway", &CityWorld::railway);
  t.field("reserved", &CityWorld::reserved);
  t.field("traffic", &CityWorld::traffic);
  t.field("train", &CityWorld::train);
  t.field("walker", &CityWorld::walker);
  t.field("cyclist", &CityWorld::cyclist);
}

}  // namespace ravo
