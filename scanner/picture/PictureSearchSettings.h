#pragma once
// Where the picture search talks to, from the deployment settings ("pictureSearch"): the picture-search
// service, the book-cover service and the image host of the books' pictures. The signing text is kept
// enciphered there and deciphered only to make a signature (PictureSearchUpload.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {
class HttpQueue;
}

namespace zm {

struct PictureSearchSettings {
    static constexpr const char* kEndpoint = "pictureSearch.endpoint";
    static constexpr const char* kBookCoverService = "pictureSearch.bookCoverService";
    static constexpr const char* kImageHost = "pictureSearch.imageHost";
    static constexpr const char* kSigningText = "pictureSearch.signingText";

    // The picture-search service's upload address: the endpoint followed by "/picture".
    static std::string pictureSearchURL();
    // "<book-cover service>/book_cover/search.json?" followed by the query.
    static std::string bookCoverURL(const std::string& query);
    // The full address of a book picture's short path: the image host (its "{c}" the path's second
    // character) with "/tps/" and the path. Empty for an empty path, and when the host needs a second
    // character that is not a letter or digit.
    static std::string fullPictureURL(const std::string& shortPath);
    // The queue of the upload and the book-cover requests.
    static std::shared_ptr<net::HttpQueue> queue();
    // The enciphered signing text; none when the setting is missing or not hexadecimal.
    static std::optional<std::vector<std::uint8_t>> encipheredSigningText();
};

}  // namespace zm
