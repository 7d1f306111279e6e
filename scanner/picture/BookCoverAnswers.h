#pragma once
// The book-cover service's answers: the envelope "resultset" -> "docset" -> "docele" (an array), the
// book with its detail rows and menu rows, and the sellers' offers as gateway items.

#include "scanner/picture/ZMCameraSearchItem.h"

#include "models/ZMWapItem.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zm {

struct ZMCameraSearchBookInfoItem {
    std::uint32_t spuId = 0;
    float zmPrice = 0;              // yuan; 0 when unknown
    std::string publishTime;        // "2011年", or "暂无"
    std::string bookPic;            // full picture address
    std::string bookTitle;
    std::string author;             // "暂无" when unknown
    std::string publisher;          // "暂无" when unknown
};

struct BookDetails {
    ZMCameraSearchBookInfoItem info;
    std::vector<std::string> names;  // detail rows, parallel to values
    std::vector<std::string> values;
    // Menu rows: title and icon picture, in the page's order.
    std::vector<std::pair<std::string, std::string>> menu;
    std::string authorIntro;
    std::string bookIntro;
};

// The array under the envelope; none when the answer lacks it.
std::optional<fnd::Array> bookCoverEntries(const fnd::Value& answer);
// The first book of the answer with its rows; none without the envelope or with no entry.
std::optional<BookDetails> readBookAnswer(const fnd::Value& answer, const ZMCameraSearchItem& chosen);
// The sellers' offers; none without the envelope.
std::optional<std::vector<rt::Ref<ZMItem>>> readSellerAnswer(const fnd::Value& answer);
// A price in fen as yuan; none for a price that does not read as a whole number of at least 0.
std::optional<double> yuanOfFen(const fnd::Value& fen);

}  // namespace zm
