#pragma once

namespace ravo {

// The on-foot character, the boarding controller and records, and the animated figures.
void registerBoardingTypes();  // once; later calls do nothing

}  // namespace ravo
