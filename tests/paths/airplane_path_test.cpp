// Paths flown through the engine's frame order: where they stop, how they loop, what they refuse,
// how they bank, and that bad input never puts NaN into the aircraft's transform.
#include <cmath>

#include "paths_world.h"

namespace ravo {
namespace {

using Type = AirplanePath::PathLoopingType;

// Fixture for all flights: the tests step the world by hand and read the aircraft's transform
// after it. Where frames gets no time, a frame lasts 1/60 s.
class Flight : public test::PathsWorld {
 protected:
  // Nodes every 30 m along +z whose control points sit at the segments' thirds, so the curve's
  // rate is 30 everywhere and a frame's step is exactly speed x dt.
  AirplanePath& evenLine(int count) {
    std::vector<Vec3> at;
    for (int i = 0; i < count; ++i) at.push_back({0, 100, 30.0f * static_cast<float>(i)});
    AirplanePath& path = makePath(at, Type::Once);
    frames(1);  // its first frame computed the control points: set them to the thirds
    // Control points are offsets from their node, the first towards the previous node and the
    // second towards the next. With a segment's controls at 10 and 20 m of its 30, the cubic terms
    // cancel and z is 30t.
    for (const Ref<AirplaneNode>& n : path.nodes) n->controlPoints = {Vec3{0, 0, -10}, Vec3{0, 0, 10}};
    return path;
  }
  // A circle of `count` nodes of radius r about (0, 100, 0), flown clockwise seen from above.
  AirplanePath& circle(int count, float r, Type type = Type::Looping) {
    std::vector<Vec3> at;
    for (int i = 0; i < count; ++i) {
      // Sine goes to x and cosine to z, so node 0 lies at +z and the angle grows towards +x: of
      // four nodes, node 1 is at (r, 100, 0).
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
      at.push_back({r * std::sin(a), 100, r * std::cos(a)});
    }
    return makePath(at, type);
  }
  std::vector<PathOverEventArgs> overs;
  void listen(AirplanePath& path) {
    // The arguments are copied into the list, so tests can read them after the stop. A path that
    // is not passed here leaves overs empty.
    path.PathOver.add([this](AirplanePath&, const PathOverEventArgs& e) { overs.push_back(e); });
  }
};

// At 60 m/s a frame of 0.25 s adds 15 / 30 = 0.5 to the segment's parameter, so the three segments
// end in frames 2, 4 and 6. The sixth frame stops the path instead of placing the aircraft at 90
// m.
TEST_F(Flight, AOncePathOfFourNodesStopsAtIndexThreeInTheFrameItsLastSegmentEnds) {
  AirplanePath& path = evenLine(4);  // 90 m
  listen(path);
  path.speed = 60;
  path.StartPath();
  for (int frame = 1; frame <= 5; ++frame) {  // 15 m a frame: 75 m after five frames
    frames(1, 0.25);
    EXPECT_TRUE(path.Playing) << "frame " << frame;
    EXPECT_NEAR(plane->position().z, 15.0f * static_cast<float>(frame), 1e-3f);
  }
  EXPECT_EQ(path.Index, 2);
  frames(1, 0.25);  // the last segment's parameter reaches 1
  EXPECT_FALSE(path.Playing);
  EXPECT_EQ(path.Index, 3);
  EXPECT_NEAR(plane->position().z, 75, 1e-3f);  // where the previous frame put it
  EXPECT_FALSE(plane->activeSelf());
  ASSERT_EQ(overs.size(), 1u);
  EXPECT_TRUE(overs[0].Deactivated);
  // The event still carries the flying speed, although the path has already stopped.
  EXPECT_NEAR(overs[0].Velocity.z, 60, 1e-3f);
}

TEST_F(Flight, AOncePathThatKeepsItsAircraftShownSaysSoToItsListeners) {
  AirplanePath& path = evenLine(3);
  listen(path);
  path.deactivatePlaneOnStop = false;
  path.speed = 60;
  path.StartPath();
  // Three nodes make 60 m, so at 15 m a frame the fourth frame ends the path.
  frames(4, 0.25);
  EXPECT_FALSE(path.Playing);
  EXPECT_TRUE(plane->activeSelf());
  ASSERT_EQ(overs.size(), 1u);
  EXPECT_FALSE(overs[0].Deactivated);
}

TEST_F(Flight, AStopThatHidesTheAircraftDestroysThePathWhenAskedAndOnlyThen) {
  struct Case {
    const char* name;
    bool destroyOnDeactivate, deactivate, destroyed;
  };
  const Case cases[] = {{"hidden, asked", true, true, true},
                        {"shown, asked", true, false, false},
                        {"hidden, not asked", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirplanePath& path = circle(4, 200);
    path.playAtStart = true;
    path.destroyOnDeactivate = c.destroyOnDeactivate;
    // The reference becomes empty when the object is destroyed, so it can be tested where using
    // path itself would no longer be valid.
    Ref<Object> route = &path.object();
    frames(3);
    path.StopPath(c.deactivate);
    frames(1);
    EXPECT_EQ(!route, c.destroyed);
    EXPECT_EQ(plane->activeSelf(), !c.deactivate);
    // Only the cases that keep their path still have one to remove. Each case takes away its
    // aircraft too, so that the next one starts with its own pair.
    if (route) world.destroy(route.get());
    world.destroy(plane);
    frames(1);
  }
}

TEST_F(Flight, PathOverCallsItsListenersInTheOrderAddedUntilRemoved) {
  AirplanePath& path = circle(4, 200);
  path.playAtStart = true;
  std::string calls;
  path.PathOver.add([&](AirplanePath& sender, const PathOverEventArgs&) { calls += sender.object().name() + " 1;"; });
  // The number returned by add is the handle that remove needs later to find this listener among
  // the four.
  const int second = path.PathOver.add([&](AirplanePath&, const PathOverEventArgs&) { calls += "2;"; });
  path.PathOver.add([&](AirplanePath&, const PathOverEventArgs& e) { calls += e.Deactivated ? "3 hidden;" : "3 shown;"; });
  float offset = 0;
  Vec3 velocity;
  path.PathOver.add([&](AirplanePath&, const PathOverEventArgs& e) { offset = e.OffsetRollAngle, velocity = e.Velocity; });
  frames(2);
  path.RollOffset = 30;
  // Listeners run inside StopPath: the results are read straight after it, with no frame between.
  path.StopPath(false);
  EXPECT_EQ(calls, "Flight 1;2;3 shown;");
  // The two sides are compared exactly, so stopping must leave both the turn angle and the
  // velocity as they were in the last frame flown.
  EXPECT_EQ(offset, path.TurnRollAngle() + 30);  // the bank the aircraft flies with: turn and offset
  EXPECT_EQ(velocity, path.Velocity());
  path.PathOver.remove(second);
  calls.clear();
  // A stopped path can be started again, and StopPath without an argument hides the aircraft.
  path.StartPath();
  path.StopPath();
  EXPECT_EQ(calls, "Flight 1;3 hidden;");
}

TEST_F(Flight, OneFrameMayPassSeveralNodesAndIndexCountsEachOne) {
  AirplanePath& path = evenLine(12);  // 330 m
  path.speed = 4.25f * 30 * 60;  // four and a quarter segments a frame at 60 frames a second
  path.StartPath();
  // The quarter segment left over must carry into the next frame: 4.25 gives index 4 at 127.5 m,
  // then 8.5 gives index 8 at 255 m. Dropping it would put the aircraft at 240 m after the second
  // frame.
  frames(1);
  EXPECT_EQ(path.Index, 4);
  EXPECT_NEAR(plane->position().z, 127.5f, 1e-2f);
  frames(1);
  EXPECT_EQ(path.Index, 8);
  EXPECT_NEAR(plane->position().z, 255, 1e-2f);
  // 12.75 segments would be due, but there are just 11, so counting ends at the last node.
  frames(1);
  EXPECT_FALSE(path.Playing);
  EXPECT_EQ(path.Index, 11);
}

TEST_F(Flight, ALoopingPathOfThreeNodesGoesRoundWithoutEnd) {
  AirplanePath& path = circle(3, 200);
  path.playAtStart = true;
  path.speed = 300;
  std::vector<int> visited = {0};
  // The aircraft moves 5 m a frame, far less than a segment, so no index can be skipped between
  // two looks. Seven thirds of the circle are about 2930 m or 590 frames; the limit of 1500 only
  // keeps a stuck path from looping forever.
  for (int i = 0; i < 1500 && visited.size() < 8; ++i) {
    frames(1);
    if (path.Index != visited.back()) visited.push_back(path.Index);
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1}));
  EXPECT_TRUE(path.Playing);
  EXPECT_TRUE(plane->activeSelf());
}

TEST_F(Flight, AOncePathOfTwoNodesFliesOneStraightSegment) {
  AirplanePath& path = makePath({{0, 50, 0}, {0, 50, 100}}, Type::Once, true);
  path.speed = 50;
  frames(2);
  EXPECT_EQ(path.nodes[0]->controlPoints[1], (Vec3{0, 0, 50}));  // the midpoint
  EXPECT_EQ(path.nodes[1]->controlPoints[0], (Vec3{0, 0, -50}));
  // 100 m at 50 m/s take about 120 frames, so 200 more are ample. The aircraft stays where the
  // frame before the end put it, less than a metre short, hence a bound below 100.
  frames(200);
  EXPECT_FALSE(path.Playing);
  EXPECT_EQ(path.Index, 1);
  EXPECT_GT(plane->position().z, 95);
}

TEST_F(Flight, EachRefusedStartIsLoggedAndLeavesThePathIdle) {
  struct Case {
    const char* name;
    int nodes;
    Type type;
    int start;
    bool withPlane;
    const char* message;
    LogLevel level;
  };
  // Some rows fit two refusals and so fix the order of the checks: one node on a loop reports too
  // few nodes to fly at all, not too few for looping, and start 4 on a once path of four reports a
  // missing node, not the end of the path.
  const Case cases[] = {
      {"no nodes", 0, Type::Once, 0, true, "Not enough nodes created", LogLevel::Error},
      {"one node", 1, Type::Looping, 0, true, "Not enough nodes created", LogLevel::Error},
      {"at the end of a once path", 4, Type::Once, 3,  true,
       "Chosen starting node too high for Once looping type, plane starting at the end of path", LogLevel::Info},
      {"past the end of a once path", 4, Type::Once, 4, true, "Chosen starting node too high, node inexistant", LogLevel::Error},
      {"past the end of a loop", 4, Type::Looping, 4, true, "Chosen starting node too high, node inexistant", LogLevel::Error},
      {"a loop of two", 2, Type::Looping, 0, true,
       "Too few nodes for Looping mode, which needs at least 3 nodes. Change looping type or add nodes", LogLevel::Info},
      {"no aircraft", 3, Type::Looping, 0, false, "No aircraft object set", LogLevel::Info},
      {"below the first node", 3, Type::Looping, -1, true, "Chosen starting node -1 is below 0, no such node", LogLevel::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vec3> at;
    // The zigzag keeps the nodes apart, so no case is refused for having two nodes in one place.
    for (int i = 0; i < c.nodes; ++i) at.push_back({50.0f * static_cast<float>(i), 80, 40.0f * static_cast<float>(i % 2)});
    AirplanePath& path = makePath(at, c.type);
    if (!c.withPlane) path.plane = nullptr;
    // A spot that is no node's position, so a refused start that still moved the aircraft would
    // show.
    plane->setPosition({7, 8, 9});
    frames(1);
    // Whatever the first frame logged is dropped, so the single line expected below comes from
    // StartPath. Both lists are cleared together because a message and its level share an index.
    log.clear();
    levels.clear();
    path.StartPath(c.start);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], c.message);
    EXPECT_EQ(levels[0], c.level);
    EXPECT_FALSE(path.Playing);
    frames(2);
    EXPECT_EQ(plane->position(), (Vec3{7, 8, 9}));
    world.destroy(&path.object());
    world.destroy(plane);
    frames(1);
  }
}

TEST_F(Flight, ALoopStartedAtItsLastNodeFliesTheClosingSegmentFirst) {
  AirplanePath& path = circle(4, 300);
  path.speed = 200;
  frames(1);
  path.StartPath(3);
  EXPECT_TRUE(path.Playing);
  // StartPath itself puts the aircraft on the starting node; no frame has run since.
  EXPECT_EQ(plane->position(), path.nodes[3]->Position());
  int frame = 0;
  while (path.Index == 3 && frame++ < 600) frames(1);
  EXPECT_EQ(path.Index, 0);
  // The frame that changes the index may already be past node 0, by at most one step of 200 / 60 =
  // 3.3 m; the 0.1 is for rounding.
  EXPECT_LT(distance(plane->position(), path.nodes[0]->Position()), 200.0f / 60 + 0.1f);
}

TEST_F(Flight, BanksIntoItsTurnsWithTheLowWingOnTheInside) {
  struct Case {
    const char* name;
    float direction;  // 1: clockwise seen from above (turning right), -1: anticlockwise
  };
  for (const Case& c : {Case{"right-hand circle", 1}, Case{"left-hand circle", -1}}) {
    SCOPED_TRACE(c.name);
    AirplanePath& path = circle(6, 250);
    for (const Ref<AirplaneNode>& n : path.nodes) {
      const Vec3 p = n->object().position();
      // Negating x mirrors the circle, which reverses its direction while the node order stays. It
      // is done before the first frame, which computes the control points from these positions.
      n->object().setPosition({p.x * c.direction, p.y, p.z});
    }
    path.playAtStart = true;
    path.speed = 150;
    float sum = 0, steepest = 0;
    for (int i = 0; i < 600; ++i) {  // more than a whole loop
      frames(1);
      const float bank = path.TurnRollAngle();
      // The bank may level out or briefly change sign between nodes, so the sum and the steepest
      // value are judged, not each frame. Multiplying by direction lets one check serve both
      // circles: a right turn has negative bank and a left turn positive.
      sum += bank;
      if (std::abs(bank) > std::abs(steepest)) steepest = bank;
      // Banking turns the aircraft about its line of flight only, so the nose must keep pointing
      // along the velocity.
      EXPECT_NEAR(dot(plane->forward(), path.Velocity().normalized()), 1, 1e-3f);
      // Close to level the wing's height is too small for its sign to mean much, so those frames
      // are left out.
      if (std::abs(bank) > 2) {
        EXPECT_EQ(plane->right().y < 0, bank < 0) << "frame " << i;  // negative: right wing down
      }
    }
    EXPECT_LT(sum * c.direction, 0);  // on the whole banked into the turn
    EXPECT_GT(std::abs(steepest), 20);
    EXPECT_LT(steepest * c.direction, 0);
    world.destroy(&path.object());
    world.destroy(plane);
    frames(1);
  }
}

TEST_F(Flight, AStraightPathGivesNoBankAndRollOffsetTurnsTheAircraftOnItsSide) {
  AirplanePath& path = makePath({{0, 100, 0}, {0, 100, 300}, {0, 100, 600}, {0, 100, 900}}, Type::Once, true);
  frames(60);
  ASSERT_TRUE(path.Playing);
  EXPECT_NEAR(path.TurnRollAngle(), 0, 1e-4f);
  EXPECT_NEAR(plane->up().y, 1, 1e-5f);
  path.RollOffset = 90;
  frames(1);
  // A positive roll raises the right wing, the same sign rule as for the turn bank. The nose still
  // points along +z, so the offset does not change the heading.
  EXPECT_NEAR(plane->right().y, 1, 1e-5f);  // the right wing straight up
  EXPECT_NEAR(plane->forward().z, 1, 1e-5f);
}

// The path is disabled but not stopped: Playing stays true, and the aircraft waits on the first
// node where the start put it. One report in three frames shows that disabling also keeps the
// message from repeating.
TEST_F(Flight, SpeedZeroReportsTheDegeneratePathAndDisablesIt) {
  AirplanePath& path = circle(4, 200);
  path.playAtStart = true;
  path.speed = 0;
  frames(3);
  EXPECT_EQ(plane->position(), path.nodes[0]->Position());
  EXPECT_EQ(path.Velocity(), Vec3::zero());
  EXPECT_FALSE(path.enabled());
  EXPECT_TRUE(path.Playing);
  EXPECT_EQ(count(test::degenerateMessage("Flight")), 1);
  EXPECT_TRUE(planeTransformFinite());
}

TEST_F(Flight, ADisabledPathHoldsItsAircraftAndResumesWhenEnabled) {
  AirplanePath& path = circle(4, 200);
  path.playAtStart = true;
  frames(10);
  const Vec3 held = plane->position();
  path.setEnabled(false);
  frames(10);
  EXPECT_EQ(plane->position(), held);
  EXPECT_TRUE(path.Playing);
  path.setEnabled(true);
  frames(1);
  // More than a metre in one frame of 1/60 s shows that flight goes on at once; it also needs the
  // default speed to be above 60 m/s.
  EXPECT_GT(distance(plane->position(), held), 1);
}

TEST_F(Flight, InWorldSpaceModeTheFirstFrameAddsThePathObjectsOwnPositionOverTheFrameTime) {
  AirplanePath& path = evenLine(4);
  path.useWorldSpaceMovement = true;
  path.speed = 30;
  path.object().setPosition({120, 0, 0});  // nodes move along: they are its children
  path.StartPath();
  frames(1, 0.25);
  // The shift of 120 m within 0.25 s counts as 480 m/s along x, on top of the curve's 30 m/s along
  // z. The aircraft is still expected at x = 120, so the shift may count only once in its
  // position.
  EXPECT_NEAR(path.Velocity().x, 120 / 0.25f, 1e-2f);
  EXPECT_NEAR(path.Velocity().z, 30, 1e-2f);
  EXPECT_NEAR(plane->position().x, 120, 1e-3f);
  frames(1, 0.25);  // standing still now: only the curve's velocity
  EXPECT_NEAR(path.Velocity().x, 0, 1e-2f);
}

TEST_F(Flight, InWorldSpaceModeTheAircraftFollowsANodeMovedInFlight) {
  AirplanePath& path = evenLine(3);
  path.useWorldSpaceMovement = true;
  path.speed = 30;
  path.StartPath();
  frames(1, 0.25);
  // The aircraft is 7.5 m into the first segment when its end node moves sideways. On the old line
  // x would stay 0. The bound of 5 is loose because the bent segment is longer, so the same 7.5 m
  // covers a smaller part of it.
  path.nodes[1]->object().setPosition({40, 100, 30});
  frames(1, 0.25);
  EXPECT_GT(plane->position().x, 5);
}

TEST_F(Flight, DestroyingANodeRemovesItAndRenamesTheRest) {
  AirplanePath& path = circle(5, 200);
  path.playAtStart = true;
  frames(2);
  // The objects are noted before the destruction, since the entries behind the gap move down one
  // place and index 2 then means the former fourth node.
  Object* third = &path.nodes[2]->object();
  Object* fourth = &path.nodes[3]->object();
  world.destroy(third);
  frames(1);
  ASSERT_EQ(path.nodes.size(), 4u);
  EXPECT_EQ(&path.nodes[2]->object(), fourth);
  for (size_t i = 0; i < path.nodes.size(); ++i) EXPECT_EQ(path.nodes[i]->object().name(), "Node " + std::to_string(i + 1));
  frames(300);
  EXPECT_TRUE(path.Playing);
  EXPECT_TRUE(planeTransformFinite());
}

TEST_F(Flight, EmptyEntriesAreClearedBeforeTheControlPointsWithOneLogLine) {
  AirplanePath& path = circle(4, 200);
  // One gap goes in the middle and one at the end, so clearing has to handle both places, yet it
  // may log just once. The changed name shows that clearing also numbers the nodes again.
  path.nodes.insert(path.nodes.begin() + 1, Ref<AirplaneNode>());
  path.nodes.emplace_back();
  path.nodes[0]->object().setName("first");
  path.SetControlPoints();
  ASSERT_EQ(path.nodes.size(), 4u);
  EXPECT_EQ(path.nodes[0]->object().name(), "Node 1");
  EXPECT_EQ(count("Null References in Nodes array cleared"), 1);
  // With nothing left to clear, a second call must add no further line.
  path.SetControlPoints();
  EXPECT_EQ(count("Null References in Nodes array cleared"), 1);
}

TEST_F(Flight, FlyingOnAfterNodesAreTakenAwayStopsTheAircraftCleanly) {
  AirplanePath& path = circle(4, 200);
  path.playAtStart = true;
  frames(2);
  // The loop indexes 0, 1 and 2 directly, so it relies on the list not shrinking until a frame
  // runs. One node is left, too few for any segment.
  for (int i = 0; i < 3; ++i) world.destroy(&path.nodes[static_cast<size_t>(i)]->object());
  frames(3);
  EXPECT_FALSE(path.Playing);
  EXPECT_TRUE(planeTransformFinite());
}

TEST_F(Flight, CreateNodeAddsNamedNodesUnderThePathParentEachAMetreOnFromTheLast) {
  Object* root = world.createObject("Route");
  auto* path = root->addComponent<AirplanePath>();
  // The route has no child for its nodes yet; the first call creates it and the later ones must
  // reuse it. The nodes then stand at z = 0, 1 and 2 below it.
  path->CreateNode();
  path->CreateNode();
  path->CreateNode();
  ASSERT_EQ(path->nodes.size(), 3u);
  Object* parent = root->findChild("Path");
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(path->nodeParent.get(), parent);
  EXPECT_EQ(path->nodes[2]->object().name(), "Node 3");
  EXPECT_EQ(path->nodes[2]->object().parent(), parent);
  EXPECT_EQ(path->nodes[2]->object().localPosition(), (Vec3{0, 0, 2}));
  EXPECT_EQ(path->nodes[2]->path.get(), path);
  EXPECT_EQ(path->GetAllObjects().size(), 4u);
  // No looping type has been set up to here, so this also shows that looping is the default.
  EXPECT_FALSE(path->IsFirst(path->nodes[0].get()));  // a looping path has no ends
  path->loopingType = Type::Once;
  EXPECT_TRUE(path->IsFirst(path->nodes[0].get()));
  EXPECT_TRUE(path->IsLast(path->nodes[2].get()));
}

TEST_F(Flight, BadInputNeverPutsNaNInTheAircraftsTransform) {
  struct Case {
    const char* name;
    std::vector<Vec3> at;
    Type type;
    float speed;
    bool degenerate;  // reported and disabled
  };
  const float inf = INFINITY;
  // The later pair lets the aircraft fly a good 40 m segment first, at 10 m a frame, so the check
  // has to work in mid-flight and not only at the start. The absurd speed is still a finite
  // number, so that path must stay enabled although each frame passes a vast number of nodes.
  const Case cases[] = {
      {"two nodes in one place", {{5, 50, 5}, {5, 50, 5}}, Type::Once, 100, true},
      {"a loop with two nodes in one place", {{0, 50, 0}, {0, 50, 0}, {100, 50, 100}}, Type::Looping, 100, true},
      {"a loop all in one place", {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, Type::Looping, 100, true},
      {"a later pair in one place", {{0, 50, 0}, {0, 50, 40}, {0, 50, 40}, {0, 50, 90}}, Type::Once, 600, true},
      {"infinite speed", {{0, 50, 0}, {0, 50, 100}, {100, 50, 100}}, Type::Looping, inf, true},
      {"speed not a number", {{0, 50, 0}, {0, 50, 100}, {100, 50, 100}}, Type::Looping, NAN, true},
      {"absurd speed", {{0, 50, 0}, {0, 50, 100}, {100, 50, 100}}, Type::Looping, 1e30f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count below covers the whole log, so a report from the case before would be counted
    // again.
    log.clear();
    AirplanePath& path = makePath(c.at, c.type, true);
    path.speed = c.speed;
    for (int i = 0; i < 120; ++i) {
      frames(1);
      // Checking each frame catches a bad value that a later frame would overwrite, and the
      // assertion ends the test at the first one.
      ASSERT_TRUE(planeTransformFinite()) << "frame " << i;
    }
    EXPECT_EQ(!path.enabled(), c.degenerate);
    EXPECT_EQ(count(test::degenerateMessage("Flight")), c.degenerate ? 1 : 0);
    world.destroy(&path.object());
    world.destroy(plane);
    frames(1);
  }
}

}  // namespace
}  // namespace ravo
