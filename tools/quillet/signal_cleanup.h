// Removes the command's temporary output file when SIGINT, SIGTERM or SIGHUP
// ends the program, so an interrupted run leaves nothing behind. The path is
// kept in a fixed buffer that the handler reads (async-signal-safe); only the
// process that armed it removes the file: a worker process forked later
// inherits the handler but just dies by the signal. A signal ignored when
// arming (as under nohup) stays ignored. One file per process at a time.
#ifndef QUILLET_TOOLS_QUILLET_SIGNAL_CLEANUP_H_
#define QUILLET_TOOLS_QUILLET_SIGNAL_CLEANUP_H_

#include <string_view>

namespace quillet::cli {

// Installs the handlers; the path follows with Watch. Not thread-safe.
void PrepareSignalCleanup();
// The file the handlers remove from now on. RETURNS: false when the path is
// too long to keep (nothing is removed then).
bool WatchForSignals(std::string_view path);
// Forgets the file and puts the earlier signal actions back.
void EndSignalCleanup();

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_SIGNAL_CLEANUP_H_
