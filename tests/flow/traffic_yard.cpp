/*
 * Gives the traffic tests a running game session they can step and measure. The constructor must
 * fill the temporary folder before it opens the session on it, and only then can it look up the
 * spawner and the player that the other methods use. Stepping moves that one session on, and the
 * car list and footprints are read from it afresh at each call, so they hold for the current frame
 * only.
 */
#include "traffic_yard.h"

#include <stdexcept>
#include <unistd.h>

#include "platform/physics/collider_components.h"

namespace ravo::test {

namespace {

// The ground box is 1 m high and centred at y = -0.5, so its top lies at y = 0. No car is asked
// for here, which leaves time to set lanes first.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "layer": "Road", "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "BoxCollider", "size": [4000, 1, 4000]}]},
  {"template": "Hatchback", "name": "Player", "transform": {"position": [0, 0.8, -1000]}},
  {"name": "Traffic", "components": [{"type": "TrafficSpawner", "numberOfVehicles": 0,
    "vehicles": ["Hatchback", "Sedan", "Pickup", "Suv", "CityBus", "BoxTruck"]}]}]})";

}  // namespace

TrafficYard::TrafficYard() {
  const std::filesystem::path game = RAVO_CONTENT_DIR;
  std::filesystem::copy(game / "project.json", content.root() / "project.json", std::filesystem::copy_options::overwrite_existing);
  for (const char* folder : {"templates", "materials", "clips", "controllers"})  // the vehicles and their wipers
    std::filesystem::copy(game / folder, content.root() / folder, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  content.scene("TrafficYard", kScene);
  dataDir = content.root() / "data";
  Options options;
  options.headless = true;
  options.contentDir = content.root().string();
  options.dataDir = dataDir.string();
  options.scene = "TrafficYard";
  std::string error;
  session = createSession(options, false, error);
  // A constructor cannot use ASSERT, so it throws before a test can use a null pointer.
  if (!session || !session->world->loadScene("TrafficYard")) throw std::runtime_error("no traffic yard: " + error);
  spawner = session->world->findFirst<TrafficSpawner>();
  player = session->world->findWithTag("Player");
  if (!spawner || !player) throw std::runtime_error("the traffic yard lacks its spawner or player");
}

TrafficYard::~TrafficYard() { session.reset(); }

void TrafficYard::frames(int count) {
  for (int i = 0; i < count; ++i) runGameFrame(*session, 0.02);
}

std::vector<Object*> TrafficYard::cars() const {
  std::vector<Object*> out;
  for (Object* c : spawner->object().children())
    if (!c->isDestroyed() && c->activeSelf()) out.push_back(c);  // parked cars are switched off
  return out;
}

// The heading loses its vertical part, so a pitched car still gives a flat unit direction.
Footprint TrafficYard::footprint(const Object& o) const {
  const auto* box = o.getComponent<BoxCollider>();
  const Vec3 ahead = o.rotation() * Vec3{0, 0, 1};
  return {o.position(), Vec3{ahead.x, 0, ahead.z}.normalized(), box ? box->size.z / 2 : 1, box ? box->size.x / 2 : 0.5f};
}

}  // namespace ravo::test
