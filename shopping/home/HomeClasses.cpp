/*
 * Fills the registries that turn class names in text into objects: the runtime's own classes, the
 * names page documents may use, and the names taken as plug-ins and container screens. One
 * function does it all, starting with the lower layers and then adding this layer's classes,
 * superclasses ahead of their subclasses. A document name leads to a class in two steps:
 * PageClassRoles gives a class name and a role, then the runtime finds the class under that name
 * when the document is read. A page can therefore build an object only once both entries are in
 * place.
 */
#include "shopping/home/HomeClasses.h"

#include "shopping/home/PageView.h"
#include "shopping/home/ZMCRMProductsViewController.h"
#include "shopping/home/ZMCRMShowCaseProductsView.h"
#include "shopping/home/ZMGirlsEverydayNewView.h"
#include "shopping/home/ZMGirlsNewProductsViewController.h"
#include "shopping/home/ZMHomeBannerView.h"
#include "shopping/home/ZMHomeContainerModel.h"
#include "shopping/home/ZMHomeSearchBar.h"
#include "shopping/home/ZMHomeViewController.h"
#include "shopping/home/ZMImageLayouts.h"
#include "shopping/home/ZMLauncherButton.h"
#include "shopping/home/ZMLayouts.h"
#include "shopping/home/ZMLoveViewController.h"
#include "shopping/home/ZMPageModels.h"
#include "shopping/home/ZMPageNotSupoortedViewController.h"
#include "shopping/home/ZMPageTableViewController.h"
#include "shopping/home/ZMScrollContainerController.h"

#include "core/CoreClasses.h"
#include "core/PlugInManager.h"
#include "models/ModelClasses.h"
#include "shopping/search/SearchClasses.h"
#include "shell/tabs/TabsClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

#include <string_view>
#include <utility>

namespace zm::home {
namespace {

// Enters one name in both tables, so documents write a page model just as the runtime knows it:
// after the call for "ZMPage", a document object {"ZMPage": {...}} resolves to ZMPage. Use plain
// rt::registerClass for a class that documents must not create.
template <class T, class Super>
void registerPageModel(const char* name) {
    rt::registerClass<T, Super>(name);
    PageClassRoles::registerClass(name, name, PageClassRole::PageModel);
}

// Document names of views: the platform's as documents write them, the toolkit's under its own names.
constexpr std::pair<std::string_view, std::string_view> kDocumentViews[] = {
    {"UIView", "View"},           {"UILabel", "Label"},           {"UIButton", "Button"},
    {"UIImageView", "ImageView"}, {"StyledView", "StyledView"},   {"StyledLabel", "StyledLabel"},
    {"StyledButton", "StyledButton"}, {"URLImageView", "URLImageView"},
};

// Styles and shapes go by the same name in documents and in the runtime, so one string serves
// where views need a pair. A name with no role entry builds nothing, and a "style" member holding
// it is set to null.
constexpr std::string_view kDocumentStyles[] = {
    "ShapeStyle",      "BoxStyle",         "InsetStyle",  "SolidFillStyle", "LinearGradientFillStyle",
    "SolidBorderStyle", "FourBorderStyle", "ShadowStyle", "InnerShadowStyle", "ImageStyle",
    "BlendStyle",      "TextStyle",        "ContentStyle", "Shape",         "RoundedRectangleShape",
    "PartStyle",
};

}  // namespace

void registerClasses() {
    // Lower layers go first, since many classes below name ui types as their superclass.
    ui::registerClasses();
    core::registerClasses();
    models::registerClasses();
    search::registerClasses();
    tabs::registerClasses();  // the login continuation of the tag channel's favourite

    // A shared base known to the runtime alone, like ZMPageElement below: no document role is
    // entered for either, so a document object naming one finds no class and gives null.
    rt::registerClass<ZMPageFilteredObject>("ZMPageFilteredObject");
    registerPageModel<ZMPage, rt::Object>("ZMPage");
    registerPageModel<ZMPageTable, ZMPage>("ZMPageTable");
    registerPageModel<ZMTableSection, ZMPageFilteredObject>("ZMTableSection");
    registerPageModel<ZMTableRow, ZMPageFilteredObject>("ZMTableRow");
    rt::registerClass<ZMPageElement, ZMPageFilteredObject>("ZMPageElement");
    registerPageModel<ZMViewItem, ZMPageElement>("ZMViewItem");
    registerPageModel<ZMLayout, ZMPageElement>("ZMLayout");
    registerPageModel<ZMLinerLayout, ZMLayout>("ZMLinerLayout");
    // The chain runs ZMImageLayout, ZMLinerLayout, ZMLayout, ZMPageElement, ZMPageFilteredObject;
    // a new layout belongs below the line of its base.
    registerPageModel<ZMImageLayout, ZMLinerLayout>("ZMImageLayout");
    registerPageModel<ZMMultiImageButtonsRow, ZMTableRow>("ZMMultiImageButtonsRow");
    registerPageModel<ZMImageButtonItem, ZMViewItem>("ZMImageButtonItem");
    registerPageModel<ZMLabelItem, ZMViewItem>("ZMLabelItem");
    registerPageModel<ZMPalvoTableSection, ZMTableSection>("ZMPalvoTableSection");

    // From here the runtime entry and the document role are separate calls. Controllers, request
    // models and config items get the first alone; the views that pages may name get both.
    rt::registerClass<ZMPageConfigItem, ZMItem>("ZMPageConfigItem");
    rt::registerClass<ZMPageViewController, ui::ModelViewController>("ZMPageViewController");
    rt::registerClass<ZMPageTableViewController, ZMPageViewController>("ZMPageTableViewController");
    rt::registerClass<ZMPageNotSupoortedViewController, ui::ViewController>("ZMPageNotSupoortedViewController");
    rt::registerClass<ZMScrollContainerController, ui::ModelViewController>("ZMScrollContainerController");
    rt::registerClass<HomeTabRootController, ZMScrollContainerController>("HomeTabRootController");
    rt::registerClass<ZMHomeViewController, ZMPageTableViewController>("ZMHomeViewController");
    rt::registerClass<ZMHomeSearchBar, ui::View>("ZMHomeSearchBar");
    rt::registerClass<ZMLauncherButton, ui::StyledButton>("ZMLauncherButton");
    // The role table stores just strings and looks the class up at reading time, so this line does
    // not depend on its place relative to the runtime entry above.
    PageClassRoles::registerClass("ZMLauncherButton", "ZMLauncherButton", PageClassRole::View);
    PageClassRoles::registerClass("ZMHomeSearchBar", "ZMHomeSearchBar", PageClassRole::View);
    rt::registerClass<ZMHomeBannerModel, ui::URLRequestModel>("ZMHomeBannerModel");
    rt::registerClass<ZMHomeBannerView, ui::View>("ZMHomeBannerView");
    PageClassRoles::registerClass("ZMHomeBannerView", "ZMHomeBannerView", PageClassRole::View);
    rt::registerClass<ZMCRMProductsModel, ui::URLRequestModel>("ZMCRMProductsModel");
    rt::registerClass<ZMCRMProductsViewController, ui::ViewController>(ZMCRMProductsViewController::kClassName);
    rt::registerClass<ZMCRMShowCaseProductsView, ui::View>("ZMCRMShowCaseProductsView");
    PageClassRoles::registerClass("ZMCRMShowCaseProductsView", "ZMCRMShowCaseProductsView", PageClassRole::View);
    rt::registerClass<ZMGirlsEverydayNewView, ui::View>("ZMGirlsEverydayNewView");
    PageClassRoles::registerClass("ZMGirlsEverydayNewView", "ZMGirlsEverydayNewView", PageClassRole::View);
    rt::registerClass<ZMGirlsNewProductsRequest, ui::URLRequestModel>("ZMGirlsNewProductsRequest");
    rt::registerClass<ZMGirlsNewProductsViewController, ui::ViewController>(ZMGirlsNewProductsViewController::kClassName);
    rt::registerClass<ZMNewProductsChannelController, ZMGirlsNewProductsViewController>(
        ZMNewProductsChannelController::kClassName);
    rt::registerClass<ZMLoveViewController, ui::ViewController>(ZMLoveViewController::kClassName);
    // By name: "controller" route URLs and the favourites list's empty view.
    PlugInManager::registerPluginForScheme(ZMGirlsNewProductsViewController::kClassName, ZMGirlsNewProductsViewController::kRouteScheme);
    PlugInManager::registerPluginForScheme(ZMLoveViewController::kClassName, ZMLoveViewController::kRouteScheme);
    // Screens are entered by the same names as their runtime entries above, so renaming a class
    // means changing both places.
    for (const char* screen : {"ZMPageViewController", "ZMPageTableViewController", "ZMHomeViewController",
                               ZMNewProductsChannelController::kClassName})
        ZMScrollContainerController::registerScreenClass(screen);
    rt::registerClass<ZMHomePageConfigItem, ZMModel>("ZMHomePageConfigItem");
    rt::registerClass<ZMHomeContainerModel, ui::URLRequestModel>("ZMHomeContainerModel");

    // The first name is what documents write, the second what the runtime looks up: {"UILabel":
    // {...}} creates the class registered as "Label". The strings are built explicitly because a
    // string_view does not turn into a std::string by itself.
    for (const auto& [document, cls] : kDocumentViews)
        PageClassRoles::registerClass(std::string(document), std::string(cls), PageClassRole::View);
    for (std::string_view style : kDocumentStyles)
        PageClassRoles::registerClass(std::string(style), std::string(style), PageClassRole::Style);
}

}  // namespace zm::home
