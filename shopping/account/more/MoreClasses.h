#pragma once
// The More tab ("MoreTabRootController"), its about, legal and feedback screens, and the settings
// lists with the account panel.

namespace zm::accountmore {

void registerClasses();

}  // namespace zm::accountmore
