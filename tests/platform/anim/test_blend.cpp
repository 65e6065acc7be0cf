#include <cmath>

#include "platform/anim/anim_fixture.h"

namespace ravo {
namespace {

using test::Json;

// ---------------------------------------------------------------- weights

struct WeightCase {
  std::vector<float> values;    // Forward, Turn
  std::vector<float> expected;  // per motion, in the blend's order
};

// Idle, walk and run on Forward at 0, 0.5 and 1.
Blend gaits() {
  Blend b;
  b.parameters = {0};
  b.axes = {{0, 0.5f, 1}};
  for (float t : b.axes[0]) b.motions.push_back({nullptr, {t}});
  return b;
}

// The same three on Forward, each at Turn -1, 0 and 1 (idle-left, idle, idle-right, walk-left ...).
Blend turningGaits() {
  Blend b;
  b.parameters = {0, 1};
  b.axes = {{0, 0.5f, 1}, {-1, 0, 1}};
  for (float f : b.axes[0])
    for (float t : b.axes[1]) b.motions.push_back({nullptr, {f, t}});
  return b;
}

void expectWeights(const Blend& b, const std::vector<WeightCase>& cases) {
  for (const WeightCase& c : cases) {
    std::vector<float> w(7, -1.0f);  // filled over whatever it held
    b.weights(c.values, w);
    ASSERT_EQ(w.size(), c.expected.size());
    float sum = 0;
    for (size_t i = 0; i < w.size(); ++i) {
      EXPECT_NEAR(w[i], c.expected[i], 1e-5f) << "motion " << i << " at " << c.values[0] << ", " << c.values[1];
      sum += w[i];
    }
    EXPECT_NEAR(sum, 1, 1e-5f);
  }
}

TEST(BlendWeights, OneParameterSharesBetweenTheTwoNeighbouringThresholds) {
  expectWeights(gaits(), {{{0, 0}, {1, 0, 0}},
                          {{0.25f, 0}, {0.5f, 0.5f, 0}},
                          {{0.5f, 0}, {0, 1, 0}},
                          {{0.6f, 0}, {0, 0.8f, 0.2f}},
                          {{1, 0}, {0, 0, 1}},
                          {{-0.3f, 0}, {1, 0, 0}},      // below the first: held there
                          {{1.7f, 0}, {0, 0, 1}},       // past the last
                          {{std::nanf(""), 0}, {1, 0, 0}}});  // not a number: the first
}

TEST(BlendWeights, TwoParametersWeighTheGridByBoth) {
  expectWeights(turningGaits(), {{{0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
                                 {{0.75f, 0.5f}, {0, 0, 0, 0, 0.25f, 0.25f, 0, 0.25f, 0.25f}},
                                 {{0.5f, -1}, {0, 0, 0, 1, 0, 0, 0, 0, 0}},
                                 {{0.25f, -0.5f}, {0.25f, 0.25f, 0, 0.25f, 0.25f, 0, 0, 0, 0}},
                                 {{1, 3.1f}, {0, 0, 0, 0, 0, 0, 0, 0, 1}}});
}

// ---------------------------------------------------------------- through the animator

// A clip holding "Body" at x = `x`, rolled by `roll` degrees, with root motion `metres` ahead per play.
Json pose(float x, float roll, float length, float metres) {
  Json c = test::moveClip("Body", {x, 0, 0}, {x, 0, 0}, length, true);
  c["curves"].push_back({{"path", "Body"}, {"property", "rotation"},
                         {"keys", Json::array({{{"time", 0}, {"value", {0, 0, roll}}},
                                               {{"time", length}, {"value", {0, 0, roll}}}})}});
  c["curves"].push_back(test::moveClip("", {}, {0, 0, metres}, length, true)["curves"][0]);
  return c;
}

class Blends : public test::AnimWorld {
 protected:
  Blends() {
    clip("Stand", pose(0, 0, 2, 0));
    clip("Stride", pose(2, 0, 1, 1.5f));       // 1.5 m/s
    clip("StandLean", pose(0, 20, 2, 0));
    clip("StrideLean", pose(2, 20, 1, 1.5f));
    const Json motions = Json::array({{{"clip", "Stand"}, {"thresholds", {0, 0}}},
                                      {{"clip", "StandLean"}, {"thresholds", {0, 1}}},
                                      {{"clip", "Stride"}, {"thresholds", {1, 0}}},
                                      {{"clip", "StrideLean"}, {"thresholds", {1, 1}}}});
    const Json parameters = Json::array({{{"name", "Forward"}, {"type", "float"}}, {{"name", "Turn"}, {"type", "float"}}});
    const Json states = Json::array(
        {{{"name", "Grounded"}, {"blend", {{"parameters", {"Forward", "Turn"}}, {"motions", motions}}}}});
    controller("C", oneLayer(states, Json::array(), parameters));
    a = animated("C", true);
    body = world.createObject("Body", &a->object());
  }
  Animator* a = nullptr;
  Object* body = nullptr;
};

TEST_F(Blends, HalfwayTheLimbLiesBetweenTheTwoPosesAndTheClipsKeepInStep) {
  frames(1, 0.01f);  // opens the controller
  a->setFloat("Forward", 0.5f);
  const Vec3 start = a->object().position();
  frames(75, 0.01f);
  EXPECT_NEAR(body->localPosition().x, 1, 1e-4f);
  // One play lasts the weighted mean of 2 s and 1 s: 1.5 s, so 0.75 s is half of one.
  EXPECT_NEAR(a->normalizedTime(), 0.01f / 2 + 0.75f / 1.5f, 1e-3f);
  // Root motion is blended too: the stride went half a play (0.75 m) at its weight of one half.
  EXPECT_NEAR((a->object().position() - start).z, 0.75f / 2, 1e-3f);
  EXPECT_EQ(a->currentState(), "Grounded");
}

TEST_F(Blends, TurnLeansTheBodyByItsWeight) {
  frames(1, 0.01f);
  for (float turn : {0.0f, 0.5f, 1.0f}) {
    a->setFloat("Forward", 1);
    a->setFloat("Turn", turn);
    frames(1, 0.01f);
    EXPECT_TRUE(approximately(body->localRotation(), Quat::fromEuler(0, 0, 20 * turn), 0.05f)) << turn;
    EXPECT_NEAR(body->localPosition().x, 2, 1e-4f) << "the stride's pose at every lean";
  }
}

}  // namespace
}  // namespace ravo
