/*
 * Registers no fields or operations, since the component carries no data.
 */
#include "props/cari_lampu.h"

namespace ravo {

void CariLampu::describe(TypeBuilder<CariLampu>&) {}

}  // namespace ravo
