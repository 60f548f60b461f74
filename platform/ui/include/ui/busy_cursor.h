#pragma once

namespace qv {

// The wait cursor over every window of the program from BeginBusyCursor to the matching
// EndBusyCursor; the pairs nest. Unlike wx's busy cursor alone it shows also when the work starts
// right after a dialog closed, before GTK has heard that the pointer is over the frame again.
void BeginBusyCursor();
void EndBusyCursor();

} // namespace qv
