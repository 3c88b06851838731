// Facts about the terminal that shape output for people.
#ifndef QUILLET_TOOLS_QUILLET_TERMINAL_H_
#define QUILLET_TOOLS_QUILLET_TERMINAL_H_

namespace quillet::cli {

// Columns for wrapped text: the terminal's width when fd is one (kept within
// 40..160), else 80.
int TextWidth(int fd);

// Prints "quillet: <message>" as one line on standard error.
void ReportError(const char* message);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_TERMINAL_H_
