#pragma once
// Hosts of the addresses that catalogue models and shopping requests build (item pages, pictures, shop
// logos, the search and review pages). They are deployment settings of the "hosts" and "gateway" groups;
// an unset host reads as the empty text.

#include <string>
#include <string_view>

namespace zm::hosts {

// "hosts.webItem": the web item-page host.
std::string webItem();
// "hosts.mobileSite": the mobile-site host.
std::string mobileSite();
// "hosts.picture": the picture host.
std::string picture();
// "hosts.wirelessPictureDomain": the domain of the gateway's picture hosts.
std::string wirelessPictureDomain();
// "hosts.shopLogo": the shop-logo host.
std::string shopLogo();
// "<gateway.pageScheme>://<gateway.searchHost><path>": a page of the WAP search host.
std::string searchPage(std::string_view path);
// "<gateway.pageScheme>://<gateway.rateHost><path>": a page of the review host.
std::string ratePage(std::string_view path);
// "hosts.numberedPicture" with its "%@" slot filled with number: one of the group-buying picture hosts.
std::string numberedPicture(std::string_view number);

}  // namespace zm::hosts
