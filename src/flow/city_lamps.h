// City lamps: lights the street lamps of the built world by the sky clock.
//
// Every lamp head the city layout made (the pieces named "LampHead" below `worldRoot`) gets a
// lit part, hidden at first: a glowing pane under the head, a warm pool of light on the ground
// below (a faded disc: material and texture "LampPool", made here) and a point light for what passes by; and a LampuKota on the head that shows the lit part from 18:00 to 05:59 by the
// scene's SkyClock.
#pragma once

namespace ravo {

class Object;

void lightStreetLamps(Object& worldRoot);

}  // namespace ravo
