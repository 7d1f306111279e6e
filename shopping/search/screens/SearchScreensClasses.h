#pragma once
// Registers the item list screens and views made by class name: the list screens ("ZMItemListViewController",
// "ZMAuctionLocalListController", "ZMAuctionListController"), the item views of the list modes and
// "SimplePhotoView". Called by the program at start-up and by tests; registering again is harmless.

namespace zm::searchscreens {

void registerClasses();

}  // namespace zm::searchscreens
