// Frame cost of a crowd in view, headless, on the game's content: 100 walking pedestrians and
// 20 cyclists (copies of the Pedestrian and Cyclist templates, articulated figures posed by
// their animators each frame) carried round loops by waypoint movers, within 60 m of the
// camera. Reported: the whole frame (World::runFrame) and the game side's share of it: the
// per-frame handlers (movers, the figures' animation components) and the animators' advance.
// AnimatorAdvance: the animators' share of a frame for 100 figures standing in view, each
// playing one clip (the Pedestrian's walk) or the Character's grounded blend part-way between
// walk and run and leaning into a turn (four clips weighted).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "headless_game.h"
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/render/figure.h"
#include "platform/packages/traffic/waypoint_mover.h"

namespace ravo {
namespace {

void addPerson(World& world, const char* kind, int i, float speed) {
  const float a = static_cast<float>(i) * 0.7f;
  const Vec3 centre{std::sin(a) * 30, 1.1f, 20 + std::cos(a) * 30};
  Object* o = world.instantiate(TemplateRef{kind}, centre, Quat::identity());
  auto* mover = o->addComponent<WaypointMover>();
  const float r = 3 + static_cast<float>(i % 5);
  mover->points = {centre + Vec3{-r, 0, -r}, centre + Vec3{r, 0, -r}, centre + Vec3{r, 0, r}, centre + Vec3{-r, 0, r}};
  mover->speed = speed;
}

void CrowdFrame(benchmark::State& state) {
  bench::HeadlessGame game(RAVO_CONTENT_DIR, "Sandbox", "bench-figures");
  game.load();
  const int walkers = static_cast<int>(state.range(0)), cyclists = static_cast<int>(state.range(1));
  for (int i = 0; i < walkers; ++i) addPerson(game.world(), "Pedestrian", i, 1.3f);
  for (int i = 0; i < cyclists; ++i) addPerson(game.world(), "Cyclist", walkers + i, 4.0f);
  for (int i = 0; i < 60; ++i) game.frame();
  double gameSide = 0;
  for (auto _ : state) {
    game.frame();
    const FrameProfile& p = game.world().lastFrameProfile();
    gameSide += p.components + p.animators;
  }
  state.counters["people"] = walkers + cyclists;
  state.counters["game_side_us"] = benchmark::Counter(gameSide * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(CrowdFrame)->Args({0, 0})->Args({100, 20})->Unit(benchmark::kMicrosecond);

void AnimatorAdvance(benchmark::State& state) {
  bench::HeadlessGame game(RAVO_CONTENT_DIR, "Sandbox", "bench-figures");
  game.load();
  const bool blended = state.range(0) != 0;
  std::vector<Animator*> animators;
  for (int i = 0; i < 100; ++i) {
    Object* o = game.world().createObject("Figure");
    o->setPosition({static_cast<float>(i % 10) * 2 - 10, 0, 10 + static_cast<float>(i / 10) * 2});
    o->addComponent<Figure>();
    animators.push_back(o->addComponent<Animator>());
    animators.back()->controller.name = blended ? "Character" : "Pedestrian";
  }
  game.frame();
  for (Animator* a : animators) {
    if (blended) {
      a->setFloat("Forward", 0.75f);
      a->setFloat("Turn", 0.5f);
    } else {
      a->play("walk");
    }
  }
  for (int i = 0; i < 30; ++i) game.frame();
  double advance = 0;
  for (auto _ : state) {
    game.frame();
    advance += game.world().lastFrameProfile().animators;
  }
  state.counters["animators_us"] = benchmark::Counter(advance * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(AnimatorAdvance)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ravo
