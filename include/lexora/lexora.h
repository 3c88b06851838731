/* The analyzer's C interface, exported from liblexora.so.
 * One engine and one result buffer per process: calls must not overlap.
 * Nothing is reported: each call below says what it does when data files are
 * missing or memory runs out. Programs that want failures reported, or
 * analysis on several threads, use the C++ API of lexora/model.h and
 * lexora/analyzer.h. */
#ifndef LEXORA_LEXORA_H_
#define LEXORA_LEXORA_H_

#include <stdint.h>

#include "lexora/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Builds the engine and loads the data files from the data folder; missing
 * or damaged files are skipped silently (what could be read is kept), and so
 * is a load cut short by lack of memory. A second Init without UnInit does
 * nothing. */
LEXORA_EXPORT void Init(void);
/* Analyses a NUL-terminated GBK text; null or empty text, or no engine: nothing.
 * Out of memory midway: the results gathered so far are kept. */
LEXORA_EXPORT void Run(const char *text);
/* Next result as "word/tag", or null when there is none. RETURNS: a pointer
 * into the static result buffer, valid until the next call. */
LEXORA_EXPORT const char *GetNextRet(int16_t *tag, int32_t *value);
/* Destroys the engine. */
LEXORA_EXPORT void UnInit(void);

#ifdef __cplusplus
}
#endif

#endif /* LEXORA_LEXORA_H_ */
