// Placeholder until the pipeline and shell land.
#include <cstdint>
#define QUILLET_EXPORT extern "C" __attribute__((visibility("default")))
QUILLET_EXPORT void Parser(void) {}
