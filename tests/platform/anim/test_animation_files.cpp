/*
 * Feeds the animation loader controllers with one fault each and checks that the logged error says
 * what is wrong and in which controller. Small lambdas build the JSON, a table pairs each document
 * with a fragment of its expected message, and a loop gives each one to a new animator for two
 * frames. A second test goes through scene files: an unknown controller fails the load itself,
 * while a state without a clip still keeps time.
 */
#include "platform/anim/anim_fixture.h"

namespace ravo {
namespace {

using test::Json;

class AnimationFiles : public test::AnimWorld {};

TEST_F(AnimationFiles, BrokenFilesAreRefusedNamingWhatIsWrong) {
  clip("Ok", test::moveClip("", {}, {0, 0, 1}, 1, false));
  Json backwards = test::moveClip("", {}, {0, 0, 1}, 1, false);
  // Puts the later key first, so the times fall and the clip itself is at fault, not the
  // controller that plays it.
  std::swap(backwards["curves"][0]["keys"][0], backwards["curves"][0]["keys"][1]);
  clip("Backwards", backwards);
  const Json okState = Json::array({{{"name", "A"}, {"clip", "Ok"}}});
  auto layer = [](const Json& states, const Json& transitions) {
    return Json{{"layers", Json::array({{{"states", states}, {"transitions", transitions}}})}};
  };
  // A controller whose one state blends these motions by these parameters.
  auto motion = [](const char* clipName, const std::vector<float>& thresholds) {
    return Json{{"clip", clipName}, {"thresholds", thresholds}};
  };
  // Forward and Turn are floats and Crouch is a bool, so a case can blend by a usable parameter,
  // one of the wrong type, or one not declared at all, such as Speed.
  auto blended = [](const std::vector<std::string>& parameters, const std::vector<Json>& motions) {
    Json doc{{"parameters", Json::array({{{"name", "Forward"}, {"type", "float"}}, {{"name", "Turn"}, {"type", "float"}},
                                         {{"name", "Crouch"}, {"type", "bool"}}})}};
    doc["layers"] = Json::array(
        {{{"states", Json::array({{{"name", "A"}, {"blend", {{"parameters", parameters}, {"motions", motions}}}}})}}});
    return doc;
  };
  // A path in the expected text also pins which element gets the blame. Exit time 2 cannot be
  // reached because "Ok" does not loop and its normalized time stops at 1. The motions at (0,0),
  // (1,0) and (1,1) leave the grid corner (0,1) empty, hence the gap.
  const std::vector<std::pair<Json, std::string>> cases = {
      {layer(Json::array({{{"name", "A"}, {"clip", "Nope"}}}), Json::array()), "no clip named \"Nope\""},
      {layer(Json::array({{{"name", "A"}, {"clip", "Backwards"}}}), Json::array()), "key times must rise"},
      {layer(okState, Json::array({{{"from", "A"}, {"to", "B"}, {"exitTime", 1}}})), "no state named \"B\""},
      {layer(okState, Json::array({{{"from", "A"}, {"to", "A"}}})), "needs conditions, an exit time or both"},
      {layer(okState, Json::array({{{"from", "A"}, {"to", "A"}, {"exitTime", 2}}})), "never comes"},
      {layer(okState, Json::array({{{"from", "A"}, {"to", "A"},
                                    {"conditions", Json::array({{{"parameter", "Speed"}, {"mode", "greater"}}})}}})),
       "no parameter named \"Speed\""},
      {Json{{"layers", Json::array()}}, "at least one layer"},
      {blended({"Speed"}, {motion("Ok", {0})}), "states[0].blend.parameters[0]: no parameter named \"Speed\""},
      {blended({"Crouch"}, {motion("Ok", {0})}), "the parameter \"Crouch\" is not a float"},
      {blended({"Forward"}, {motion("Ok", {0.5}), motion("Ok", {0})}),
       "states[0].blend.motions[1].thresholds: thresholds of \"Forward\" must increase"},
      {blended({"Forward"}, {motion("Ok", {0}), motion("Nope", {1})}),
       "states[0].blend.motions[1].clip: no clip named \"Nope\""},
      {blended({"Forward", "Turn"}, {motion("Ok", {0, 0}), motion("Ok", {1, 0}), motion("Ok", {1, 1})}),
       "states[0].blend.motions: the motions leave gaps"},
      {blended({"Forward"}, {motion("Ok", {0, 1})}), "states[0].blend.motions[0].thresholds: expected one number per"},
      {blended({}, {motion("Ok", {})}), "states[0].blend.parameters: a blend needs one or two parameters"},
      {[&] {
         Json doc = blended({"Forward"}, {motion("Ok", {0})});
         // The helper writes only a blend, so the clip is added afterwards to give the state both.
         doc["layers"][0]["states"][0]["clip"] = "Ok";
         return doc;
       }(),
       "states[0]: a state plays a clip or a blend, not both"},
  };
  int n = 0;
  for (const auto& [doc, message] : cases) {
    const std::string name = "Broken" + std::to_string(++n);
    controller(name, doc);
    // Emptied for each case, so that errors[0] and the count below belong to this controller
    // alone.
    errors.clear();
    Animator* a = animated(name);
    world.runFrame(0.1f);
    EXPECT_FALSE(a->ready()) << message;
    // Must stop the test here, since the next checks index errors[0].
    ASSERT_FALSE(errors.empty()) << message;
    EXPECT_NE(errors[0].find(message), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(name), std::string::npos) << errors[0];
    world.runFrame(0.1f);
    EXPECT_EQ(errors.size(), 2u) << "logged once per animator";  // the file's error and the animator's
  }
}

TEST_F(AnimationFiles, ScenesNameControllersThatMustExist) {
  content.scene("S", R"({"objects": [{"name": "Car", "components": [{"type": "Animator", "controller": "Missing"}]}]})");
  EXPECT_FALSE(world.loadScene("S"));
  controller("Doors", {{"layers", Json::array({{{"states", Json::array({{{"name", "Shut"}}})}}})}});
  content.scene("T", R"({"objects": [{"name": "Car", "components": [{"type": "Animator", "controller": "Doors", "speed": 2}]}]})");
  ASSERT_TRUE(world.loadScene("T"));
  // At the scene's speed of 2, this 0.25 s frame advances the state by 0.5 s.
  world.runFrame(0.25f);
  const Animator* a = world.findByPath("/Car")->getComponent<Animator>();
  EXPECT_EQ(a->currentState(), "Shut");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);  // a state without a clip lasts one second
}

}  // namespace
}  // namespace ravo
