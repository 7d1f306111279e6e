#pragma once
// What every sandbox of the process shares: the answers held back, the fault switches and scenarios, the tip
// variants and the records of what the services received. Tests set them for themselves; this puts them all
// back as at the start of the process, so that what one test set does not reach the next.

namespace zm::sandbox {

void resetProcessSwitches();

}  // namespace zm::sandbox
