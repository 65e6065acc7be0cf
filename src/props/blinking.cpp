/*
 * Takes its registered field and operation from Blinker, adding none.
 */
#include "props/blinking.h"

namespace ravo {

void Blinking::describe(TypeBuilder<Blinking>& t) { describeBlinker(t); }

}  // namespace ravo
