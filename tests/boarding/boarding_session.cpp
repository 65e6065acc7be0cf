/*
 * Creates a headless game session with a data folder of its own, steps it frame by frame, and
 * makes the objects that boarding tests place in its world. The constructor records a test failure
 * when the session cannot be created. The makers and the frame stepping use the session without
 * checking it, so they need one that was created. The destructor unloads the scene, ends the
 * session and only then deletes the folder.
 */
#include "boarding_session.h"

#include <random>
#include <unistd.h>

#include "platform/packages/vehicles/vehicle_control_unit.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"

namespace ravo::test {

BoardingSession::BoardingSession() {
  // The process id and a random number keep the folders of tests running side by side apart.
  dataDir = std::filesystem::temp_directory_path() /
            ("ravo-boarding-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
  Options options;
  options.headless = true;
  options.contentDir = RAVO_GAME_CONTENT;
  options.dataDir = dataDir.string();
  std::string error;
  session = createSession(options, false, error);
  // ADD_FAILURE is used because the ASSERT macros return from the function, which a constructor
  // does not allow.
  if (!session) ADD_FAILURE() << error;
}

BoardingSession::~BoardingSession() {
  if (session) session->world->unloadScene();
  session.reset();
  // With an error code, a failed removal is ignored; the other overload would throw out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

void BoardingSession::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) runGameFrame(*session, dt);
}

Object& BoardingSession::ground(float halfSize) {
  Object* g = world().createObject("Ground");
  auto* box = g->addComponent<BoxCollider>();
  // A box 1 m high centred at -0.5 has its top at exactly y = 0. The default half size of 200
  // makes it 400 m wide.
  box->center = {0, -0.5f, 0};
  box->size = {2 * halfSize, 1, 2 * halfSize};
  return *g;
}

Object& BoardingSession::camera(const Vec3& position, const Vec3& eulerDegrees) {
  Object* c = world().createObject("MainCamera");
  c->setTag("MainCamera");
  c->setPosition(position);
  c->setEulerAngles(eulerDegrees);
  return *c;
}

Object& BoardingSession::character(const Vec3& position, float heading) {
  Object* c = world().instantiate(TemplateRef{"Character"}, position, Quat::fromEuler(0, heading, 0));
  if (!c) throw std::runtime_error("no Character template");
  return *c;
}

GameManager& BoardingSession::manager() {
  Object* o = world().createObject("Manager");
  o->setTag("Manager");
  auto* gm = o->addComponent<GameManager>();
  for (auto item : {&GameManager::tombolBike, &GameManager::tombolCar, &GameManager::tombolTrain,
                    &GameManager::tombolHelicopter, &GameManager::tombolPlane, &GameManager::tombolBoat,
                    &GameManager::ControlMobil, &GameManager::ControlMotor, &GameManager::ControlKeretaApi,
                    &GameManager::ControlHelicopter, &GameManager::ControlBoat}) {
    Object* panel = world().createObject("Panel", o);
    panel->setActive(false);
    gm->*item = panel;
  }
  gm->ControlPlayer = world().createObject("ControlPlayer", o);
  return *gm;
}

Object& BoardingSession::parked(const char* kind, const Vec3& at, float heading) {
  Object* v = world().instantiate(TemplateRef{kind}, at, Quat::fromEuler(0, heading, 0));
  if (!v) throw std::runtime_error(std::string("no template ") + kind);
  v->setTag("Untagged");
  // Kinematic, so neither gravity nor a push from the character moves it while it stands unused.
  v->getComponent<RigidBody>()->isKinematic = true;
  v->getComponent<VehicleControlUnit>()->setControlled(false);
  return *v;
}

}  // namespace ravo::test
