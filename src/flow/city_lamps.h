// City lamps: lights the street lamps of the built world by the sky clock.
//
// Every lamp head the city layout made (the pieces named "LampHead" below `worldRoot`) gets a
// lit part, hidden at first: a glowing pane under the head and a warm point light shining on the
// street; and a LampuKota on the head that shows the lit part from 18:00 to 05:59 by the
// scene's SkyClock.
#pragma once

namespace ravo {

class Object;

void lightStreetLamps(Object& worldRoot);

}  // namespace ravo
