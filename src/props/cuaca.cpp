/*
 * Registers the component's one object reference under its member name.
 */
#include "props/cuaca.h"

namespace ravo {

void Cuaca::describe(TypeBuilder<Cuaca>& t) { t.field("Kucing", &Cuaca::Kucing); }

}  // namespace ravo
