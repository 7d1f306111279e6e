#pragma once
// Registers the draw notices (opened by the hall by class name) and the match results screen (opened by
// the notices by class name) in the runtime.

namespace zm::lottery {

void registerNoticeScreenClasses();

}  // namespace zm::lottery
