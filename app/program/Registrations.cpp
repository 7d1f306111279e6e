/*
 * Calls the registration function of each linked module in one fixed sequence, from the ui layer
 * through the feature modules to the program's own classes. The program's start calls it on the
 * main thread, before the adapters are installed and before the application delegate is created,
 * so that names can be turned into classes from the first screen on. Two page names also go to the
 * home container along the way. Nothing is returned or checked here.
 */
#include "app/program/Registrations.h"

#include "app/AppClasses.h"
#include "ar/game/activities/ActivityClasses.h"
#include "ar/game/data/GameDataClasses.h"
#include "ar/game/museum/MuseumClasses.h"
#include "ar/game/screen/GameScreenClasses.h"
#include "core/CoreClasses.h"
#include "lottery/betting/BettingInfo.h"
#include "lottery/screens/betting/BettingScreensClasses.h"
#include "lottery/screens/cobuy/CoBuyScreensClasses.h"
#include "lottery/screens/notices/NoticeScreensClasses.h"
#include "lottery/screens/hall/LotteryScreensClasses.h"
#include "lottery/screens/orders/OrderScreensClasses.h"
#include "lottery/screens/paying/PayingScreensClasses.h"
#include "lottery/screens/sports/SportsScreensClasses.h"
#include "messaging/chat/ChatClasses.h"
#include "messaging/services/ServicesClasses.h"
#include "models/ModelClasses.h"
#include "platform/ui/UiClasses.h"
#include "promotions/groupbuy/GroupBuyClasses.h"
#include "promotions/groupbuy/screens/GroupBuyScreensClasses.h"
#include "promotions/groupbuy/screens/ZMMrfItemDetailViewController.h"
#include "promotions/prizedraw/PrizeDrawClasses.h"
#include "scanner/picture/PictureSearchClasses.h"
#include "promotions/screens/PromotionScreensClasses.h"
#include "scanner/screens/ScannerScreensClasses.h"
#include "shell/common/ShellCommonClasses.h"
#include "shell/navigation/NavigationClasses.h"
#include "shell/router/RouterClasses.h"
#include "shell/tabs/TabsClasses.h"
#include "sharing/SharingClasses.h"
#include "sharing/screens/SharingScreensClasses.h"
#include "shopping/account/addresses/AddressClasses.h"
#include "shopping/account/favourites/ZMFavoriteActionModels.h"
#include "shopping/account/login/LoginClasses.h"
#include "shopping/account/mine/MineClasses.h"
#include "shopping/account/more/MoreClasses.h"
#include "shopping/checkout/cart/CartClasses.h"
#include "shopping/checkout/confirm/ZMOrderConfirmModel.h"
#include "shopping/checkout/payment/PaymentClasses.h"
#include "shopping/home/HomeClasses.h"
#include "shopping/home/ZMScrollContainerController.h"
#include "shopping/item/ItemClasses.h"
#include "shopping/item/screens/ItemScreensClasses.h"
#include "shopping/search/SearchClasses.h"
#include "shopping/search/screens/SearchScreensClasses.h"
#include "shopping/search/category/CategoryClasses.h"
#include "shopping/search/shop/ShopClasses.h"
#include "trip/screens/TripScreensClasses.h"
#include "trip/service/TripClasses.h"

namespace zm::app {

// A new module needs both its header above and a call here: with the call forgotten the program
// still compiles, and the gap shows only when one of its classes is asked for by name. Plain calls
// also fix the order, which static initialisers spread over several source files would not.
void registerModules() {
    // Many modules name their function registerClasses, so the namespace alone picks the module.
    // Without a qualifier the call would mean the one in zm::app, which is the last call below.
    ui::registerClasses();
    zm::core::registerClasses();
    zm::models::registerClasses();
    zm::shellcommon::registerClasses();
    zm::navigation::registerClasses();
    zm::favourites::registerClasses();
    zm::accountlogin::registerClasses();
    zm::accountmore::registerClasses();
    zm::accountmine::registerClasses();
    zm::addresses::registerClasses();
    zm::cart::registerClasses();
    zm::confirm::registerClasses();
    zm::payment::registerClasses();
    zm::search::registerClasses();
    zm::searchscreens::registerClasses();
    zm::shop::registerClasses();
    zm::category::registerClasses();
    zm::item::registerClasses();
    zm::itemscreens::registerClasses();
    zm::home::registerClasses();
    zm::trip::registerClasses();
    zm::tripscreens::registerClasses();
    zm::sharing::registerClasses();
    zm::sharingscreens::registerClasses();
    zm::groupbuy::registerClasses();
    zm::groupbuyscreens::registerClasses();
    // Home configurations may name the group-buy channel as a page.
    zm::ZMScrollContainerController::registerScreenClass(zm::ZMMrfItemDetailViewController::kClassName);
    zm::prizedraw::registerClasses();
    // The page entry after this call gives its class name as a literal, while the group-buy entry
    // above takes the class's own kClassName. A changed name must therefore be changed here by
    // hand, as the compiler cannot notice the difference.
    zm::promotionscreens::registerClasses();
    // The top-up screen is a page of the home container.
    zm::ZMScrollContainerController::registerScreenClass("ZMRechargeController");
    zm::scannerscreens::registerClasses();
    zm::picturesearch::registerClasses();
    // The lottery modules share one namespace, so each has a function name of its own and needs
    // its own call; none of them stands for the others.
    zm::lottery::registerBettingBetContext();
    zm::lottery::registerScreenClasses();
    zm::lottery::registerBettingScreenClasses();
    zm::lottery::registerPayingScreenClasses();
    zm::lottery::registerSportsScreenClasses();
    zm::lottery::registerCoBuyScreenClasses();
    zm::lottery::registerNoticeScreenClasses();
    zm::lottery::registerOrderScreenClasses();
    zm::msg::registerServicesClasses();
    zm::msg::registerChatClasses();
    // As with the lottery, four separate calls in one namespace, each declared by its own header.
    zm::ar::registerGameDataClasses();
    zm::ar::registerGameScreenClasses();
    zm::ar::registerMuseumClasses();
    zm::ar::registerActivityClasses();
    zm::tabs::registerClasses();
    zm::router::registerClasses();
    // The program's own classes, from app/AppClasses.h; this is not a call back into
    // registerModules.
    zm::app::registerClasses();
}

}  // namespace zm::app
