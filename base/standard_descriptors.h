#pragma once
// Descriptors 0, 1 and 2 as every mode expects them: open.
namespace qh {

// Opens /dev/null on each of descriptors 0 to 2 that is closed. A host that starts the
// tool with one of them closed would otherwise see the first file the tool opens take its
// number: the watcher's lock file would receive the event lines meant for standard output.
// Run first, before anything opens a file.
void openStandardDescriptors();

}  // namespace qh
