// City jobs: the passenger stops and cargo jobs of every city, made once when the world is built.
//
// In each city, on its two middle streets (the north-south one and the east-west one through
// the middle crossing, which holds the finish):
//   - two passenger stops, half a block south of the middle crossing and half a block east of
//     it, each a shelter on the pavement with three waiting passengers (objects tagged "Flesh",
//     walked round a short loop by a disabled WaypointMover) and a trigger tagged "Penumpang"
//     across the street;
//   - one cargo job, picked up a block and a half south of the middle crossing and put down a
//     block and a half west of the middle crossing of the next city in the list (the last
//     city's goes to the first).
// Objects are built as the job trackers expect them (see PenumpangManager, PickupManager):
//   Jobs/<city>/Halte1|Halte2     0 "Trigger" (tag "Penumpang"), 1 "Penumpang" (the passengers),
//                                 2 "Shelter"
//   Jobs/<city>/Muatan            0 "TandaStart" (tag "Pickup", spinning sign, shown),
//                                 1 "TandaFinish" (tag "Put", in the next city, hidden),
//                                 2 "PutPoint" (pavement beside TandaFinish), 3 "Barang" (the crate)
// Triggers span the street's width and 10 m along it, on the "Trigger" layer. With fewer than
// two cities there is nowhere to deliver to, and no cargo job is made.
#pragma once

#include <vector>

#include "flow/city_layout.h"

namespace ravo {

class Object;

void addCityJobs(Object& worldRoot, const std::vector<CityPlan>& cities, const StreetGrid& grid);

// Where on the city's pavements the jobs put their things (the street furniture keeps clear): the
// two passenger stops' shelters, then the cargo job's pick-up and put-down places.
std::vector<Vec3> jobPlaces(const CityPlan& city, const StreetGrid& grid);

}  // namespace ravo
