// libFuzzer's entry point for one target, chosen at build time (RAVO_FUZZ_TARGET).
#include <cstddef>
#include <cstdint>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return ravo::fuzz::RAVO_FUZZ_TARGET(data, size);
}
