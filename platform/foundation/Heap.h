#pragma once
// How the process's heap hands freed memory back to the system.

namespace fnd {

// Freed memory at the top of the heap stays with the process up to a bound instead of going back to the
// system as soon as 128 KB of it are free: a screen that rebuilds a large page (thousands of small objects,
// tens of megabytes) then reuses the pages the last one freed rather than faulting fresh, zeroed ones in,
// which made a page's cost per row grow with its size. Small freed blocks are merged at once rather than in
// a later bulk pass. Called once at start, before other threads run.
void keepFreedHeapForReuse();

}  // namespace fnd
