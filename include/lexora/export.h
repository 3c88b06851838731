/* The one export marker of liblexora.so. Everything else in the library is
 * hidden (-fvisibility=hidden), and its linker version script lets out only
 * the four C functions and the C++ API in namespace lexora. */
#ifndef LEXORA_EXPORT_H_
#define LEXORA_EXPORT_H_

#if defined(__GNUC__) || defined(__clang__)
#define LEXORA_EXPORT __attribute__((visibility("default")))
#else
#define LEXORA_EXPORT
#endif

#endif /* LEXORA_EXPORT_H_ */
