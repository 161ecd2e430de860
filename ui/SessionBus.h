#pragma once

namespace gravlok {

// Whether D-Bus could find a session bus for this process: its address is set, a socket is
// where it looks first (the runtime directory's "bus"), or dbus-launch, on the search path, is
// there to find one registered on the display or start one. Null arguments count as unset.
bool SessionBusCanBeFound(const char* address, const char* runtimeDirectory,
                          const char* searchPath);

// Where no session bus can be found, names one that refuses at once, so that Qt's accessibility
// bridge learns there is none without D-Bus trying to run dbus-launch from every directory of
// the search path while the first window waits. Where one can be found, or an accessibility bus
// is named directly (AT_SPI_BUS_ADDRESS), nothing changes. Call before the application object.
void SkipSessionBusSearchWhereThereIsNone();

}  // namespace gravlok
