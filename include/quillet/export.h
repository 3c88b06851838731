// Marks the C++ interface that libquillet.so exports to the quillet program
// (namespace quillet::api; the linker version script lets exactly these out).
#ifndef QUILLET_INCLUDE_QUILLET_EXPORT_H_
#define QUILLET_INCLUDE_QUILLET_EXPORT_H_

#define QUILLET_API __attribute__((visibility("default")))

#endif  // QUILLET_INCLUDE_QUILLET_EXPORT_H_
