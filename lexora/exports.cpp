#define LEXORA_BUILDING
#include "lexora/lexora.h"

// Placeholder exports until the engine lands.
extern "C" {
void Init(void) {}
void Run(const char *) {}
const char *GetNextRet(int16_t *, int32_t *) { return nullptr; }
void UnInit(void) {}
}
