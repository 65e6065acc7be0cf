/*
 * Passes the label's type builder on to describeBlinker, adding no fields of its own.
 */
#include "props/warning_bbm.h"

namespace ravo {

void WarningBBM::describe(TypeBuilder<WarningBBM>& t) { describeBlinker(t); }

}  // namespace ravo
