/*
 * Takes its whole description from Blinker; only the period differs.
 */
#include "props/lampu_reting.h"

namespace ravo {

void LampuReting::describe(TypeBuilder<LampuReting>& t) { describeBlinker(t); }

}  // namespace ravo
