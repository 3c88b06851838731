/* The analyzer's C interface, exported from liblexora.so.
 * One engine and one result buffer per process: calls must not overlap. */
#ifndef QUILLET_LEXORA_LEXORA_H_
#define QUILLET_LEXORA_LEXORA_H_

#include <stdint.h>

#if defined(LEXORA_BUILDING)
#define LEXORA_EXPORT __attribute__((visibility("default")))
#else
#define LEXORA_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Builds the engine and loads the data files from the data folder; missing
 * files are skipped silently. A second Init without UnInit does nothing. */
LEXORA_EXPORT void Init(void);
/* Analyses a NUL-terminated GBK text; null or empty text, or no engine: nothing. */
LEXORA_EXPORT void Run(const char *text);
/* Next result as "word/tag", or null when there is none. RETURNS: a pointer
 * into the static result buffer, valid until the next call. */
LEXORA_EXPORT const char *GetNextRet(int16_t *tag, int32_t *value);
/* Destroys the engine. */
LEXORA_EXPORT void UnInit(void);

#ifdef __cplusplus
}
#endif

#endif /* QUILLET_LEXORA_LEXORA_H_ */
