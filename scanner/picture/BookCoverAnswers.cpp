/*
 * Reads the answers of the book cover search: the details of one book, or the list of sellers'
 * offers. Both readers find their entries through the same path in the JSON. The book reader uses
 * only the first entry and fills an info item, parallel lists of row names and values, and a menu;
 * a missing field gets a fallback in most info fields but adds no row. The seller reader turns
 * each dictionary entry into an item.
 */
#include "scanner/picture/BookCoverAnswers.h"

#include "scanner/picture/PictureSearchSettings.h"

#include "platform/foundation/StringFormat.h"

namespace zm {

namespace {

constexpr const char* kUnknown = "暂无";

// The entry's text, when present and not empty.
std::optional<std::string> textOf(const fnd::Value& entry, const char* key) {
    const fnd::Value& value = entry[key];
    if (value.isNull())
        return std::nullopt;
    std::string text = value.stringValue();
    if (text.empty())
        return std::nullopt;
    return text;
}

std::string yuanText(double yuan) { return fnd::stringWithFormat("%0.2f元", yuan); }

}  // namespace

// No value means the path does not lead to an array. An empty array is returned as it is, so
// readSellerAnswer can tell "no offers" from an unreadable answer.
std::optional<fnd::Array> bookCoverEntries(const fnd::Value& answer) {
    const fnd::Value& entries = answer["resultset"]["docset"]["docele"];
    if (!entries.isArray())
        return std::nullopt;
    return entries.arrayValue();
}

// 100 fen make one yuan: 5250 gives 52 + 50 * 0.01 = 52.5, shown as "52.50元". A value that is
// negative, empty or not an integer gives none, and the caller then leaves out the row; 0 is a
// valid price.
std::optional<double> yuanOfFen(const fnd::Value& fen) {
    const auto text = fen.stringValue();
    const auto whole = fen.asInt();
    if (!whole || *whole < 0 || text.empty())
        return std::nullopt;
    const auto value = static_cast<std::uint64_t>(*whole);
    return static_cast<double>(value / 100) + static_cast<double>(value % 100) * 0.01;
}

std::optional<BookDetails> readBookAnswer(const fnd::Value& answer, const ZMCameraSearchItem& chosen) {
    const auto entries = bookCoverEntries(answer);
    // The order matters: front() may be called only once the array is known to exist and to hold
    // an entry.
    if (!entries || entries->empty() || !entries->front().isDictionary())
        return std::nullopt;
    const fnd::Value& book = entries->front();
    BookDetails details;
    ZMCameraSearchBookInfoItem& info = details.info;
    // Adds to both lists together, so a name and its value share an index. The order of the calls
    // below is the order of the rows.
    const auto row = [&](const char* name, std::string value) {
        details.names.emplace_back(name);
        details.values.push_back(std::move(value));
    };

    const auto id = book["id"].asInt();
    // The entry's id counts only when it has text and reads as an integer; otherwise the id of the
    // item the user chose stays.
    info.spuId = id && textOf(book, "id") ? static_cast<std::uint32_t>(*id) : chosen.SpuId;
    info.bookTitle = textOf(book, "book_name").value_or(chosen.SpuTitle);
    row("书名", info.bookTitle);
    if (const auto pict = textOf(book, "pict"))
        info.bookPic = PictureSearchSettings::fullPictureURL(*pict);
    const auto author = textOf(book, "author");
    info.author = author.value_or(kUnknown);
    if (author)
        row("作者", *author);
    const auto publisher = textOf(book, "publisher");
    info.publisher = publisher.value_or(kUnknown);
    if (publisher)
        row("出版社", *publisher);
    const auto published = book["pub_date"].asInt();
    if (textOf(book, "pub_date") && published) {
        // Integer division drops the last ten digits, so a 14-digit date such as 20100300000000
        // gives 2010 and the text "2010年".
        info.publishTime = fnd::stringWithFormat("%d年", static_cast<int>(*published / 10000000000LL));
        row("出版时间", info.publishTime);
    } else {
        info.publishTime = kUnknown;
    }
    if (const auto price = yuanOfFen(book["price"]))
        row("定价", yuanText(*price));
    if (const auto zmPrice = yuanOfFen(book["zm_price"])) {
        // Set only when the price is readable; otherwise the info item keeps its initial zmPrice
        // and no row appears.
        info.zmPrice = static_cast<float>(*zmPrice);
        row("祖玛罗售价", yuanText(*zmPrice));
    }
    if (const auto category = textOf(book, "catname"))
        row("分类", *category);
    if (const auto isbn = textOf(book, "isbn"))
        row("ISBN", *isbn);
    // A text of "0" is treated like a missing count, so no row claims a book of zero words; the
    // pages below follow the same rule.
    if (const auto words = textOf(book, "words"); words && *words != "0")
        row("字数", *words);
    if (const auto pages = textOf(book, "pages"); pages && *pages != "0")
        row("页数", *pages);
    if (const auto series = textOf(book, "series"))
        row("丛书", *series);
    // The introduction and its menu entry are set together, so the menu never offers an empty
    // text.
    if (const auto intro = textOf(book, "author_intro")) {
        details.authorIntro = *intro;
        details.menu.emplace_back("作者简介", "CameraSearchAuthorIntro.png");
    }
    if (const auto summary = textOf(book, "summary")) {
        details.bookIntro = *summary;
        details.menu.emplace_back("内容简介", "CameraSearchBookIntro.png");
    }
    // These two do not depend on the answer, so the menu has at least two entries and they come
    // last.
    details.menu.emplace_back("购买", "CameraSearchBuy.png");
    details.menu.emplace_back("分享", "CameraSearchShare.png");
    return details;
}

std::optional<std::vector<rt::Ref<ZMItem>>> readSellerAnswer(const fnd::Value& answer) {
    const auto entries = bookCoverEntries(answer);
    if (!entries)
        return std::nullopt;
    std::vector<rt::Ref<ZMItem>> offers;
    for (const fnd::Value& entry : *entries) {
        // One malformed entry is skipped, so the remaining offers still reach the caller and the
        // result can be shorter than the array.
        if (!entry.isDictionary())
            continue;
        auto item = std::make_shared<ZMWapItem>();
        item->setNum_iid(fnd::Value(entry["nid"].intValue()));
        item->setTitle(entry["title"].stringValue());
        item->setPic_url(PictureSearchSettings::fullPictureURL(entry["pict_url"].stringValue()));
        item->setPrice(entry["reserve_price"].stringValue());
        item->setPost_fee(entry["fast_post_fee"].stringValue());
        item->setUserId(entry["user_id"].stringValue());
        item->setSpuId(entry["spu_id"].stringValue());
        item->setNick(entry["nick"].stringValue());
        item->setIsB2c(entry["isb"].stringValue());
        item->setSellerLoc(entry["provcity"].stringValue());
        offers.push_back(std::move(item));
    }
    return offers;
}

}  // namespace zm
