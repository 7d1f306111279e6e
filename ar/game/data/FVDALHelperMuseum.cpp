// The museum side of FVDALHelper: caught butterflies, their activities, the tutorial flag and the media
// stamp in Documents/"fvMuseumRepos.sqlite".

#include "ar/game/data/FVDALHelper.h"

#include "ar/game/data/FVGiftTokenSeal.h"
#include "ar/game/data/FVReplyRecords.h"
#include "core/DateFormatting.h"
#include "platform/db/Model.h"
#include "platform/db/Sqlite.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/Paths.h"

#include <algorithm>

namespace zm::ar {
namespace {

// Each public method below prepares its own statements through prepare(), which opens the
// connection at need, and reports failure by its answer alone, so callers see a code, false, an
// empty text or no list.
constexpr fnd::Logger kFVDALHelperMuseumLog("ar.game");
// Several helpers (game, activities, gift form) may write the file at once.
constexpr int kBusyTimeoutMs = 2000;

// Column numbers of the butterfly table (whole rows are read by position).
enum ButterflyColumn : int {
    // Counting starts at 0, so kId is 0, kBonusAmount 11 and kBannerWebUrl 20. The order must stay
    // that of the template's table, because "select *" hands the columns over in table order; a
    // column put in the middle there would shift each field after it.
    kId, kName, kSmallUrl, kMediumUrl, kLargeUrl, kType, kStartDate, kExpiredDate, kCouponId, kSellerId,
    kLuckyDrawId, kBonusAmount, kItemId, kEncryptoToken, kCouponName, kBannerImgUrl, kActivityId, kOffset,
    kDate, kCount, kBannerWebUrl,
};

// The 21 columns are named in the order in which persistentButterflyByButterflyEntity lists its
// values; change both together. A replace writes a fresh row, so a column left out here, such as
// offline_state, goes back to its default when a butterfly is caught again.
constexpr const char* kReplaceButterfly =
    "replace into butterfly (id, name, small_url, medium_url, large_url, type, start_date, expired_date, coupon_id, "
    "seller_id, luckydraw_id, bonus_amount, item_id, encrypto_token, coupon_name, banner_imgurl, activity_id, offset, "
    "date, count,banner_weburl) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Empty texts and dates are stored as NULL.
fnd::Value textOrNull(const std::string& text) { return text.empty() ? fnd::Value() : fnd::Value(text); }
// Writes with the same format columnDate parses with, so a stored date can be read back; a change
// of format would leave the rows already stored unreadable as dates.
fnd::Value dateOrNull(const FVDate& date) {
    return date ? fnd::Value(dateStringWithFormat(*date, kFVDateFormat)) : fnd::Value();
}

std::string columnText(const db::Statement& statement, int column) {
    return statement.columnValue(column, db::AttributeType::String).stringValue();
}
// Values outside the unsigned range are pulled to its ends instead of wrapping: -1 gives 0 and
// 5000000000 gives 4294967295.
std::uint32_t columnUnsigned(const db::Statement& statement, int column) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(statement.columnInt64(column), 0, UINT32_MAX));
}
FVDate columnDate(const db::Statement& statement, int column) {
    // An empty column means no date, so the parser isn't asked about it.
    const std::string text = columnText(statement, column);
    return text.empty() ? std::nullopt : dateFromStringWithFormat(text, kFVDateFormat);
}

// Binds the values to parameters 1..n in order.
bool bindAll(db::Statement& statement, std::initializer_list<fnd::Value> values) {
    // SQLite numbers parameters from 1, while result columns count from 0.
    int index = 1;
    for (const fnd::Value& value : values) {
        // The first value that can't be bound ends the work, and the caller must then not run the
        // statement, as the later parameters are still unset.
        if (!statement.bind(index++, value).ok())
            return false;
    }
    return true;
}

// The row must come from a "select *" on the butterfly table whose last step gave a row, since the
// fields are fetched by ButterflyColumn.
std::shared_ptr<FVButterflyEntity> butterflyFromRow(const db::Statement& row) {
    auto butterfly = FVButterflyEntity::create();
    const std::uint32_t id = columnUnsigned(row, kId);
    butterfly->setButterflyId(id);
    butterfly->setName(columnText(row, kName));
    butterfly->setSmallUrl(columnText(row, kSmallUrl));
    butterfly->setMediumUrl(columnText(row, kMediumUrl));
    butterfly->setLargeUrl(columnText(row, kLargeUrl));
    butterfly->setFvLotteryType(columnUnsigned(row, kType));
    butterfly->setStartDate(columnDate(row, kStartDate));
    butterfly->setExpiredDate(columnDate(row, kExpiredDate));
    butterfly->setCouponId(columnText(row, kCouponId));
    butterfly->setSellerId(columnText(row, kSellerId));
    butterfly->setLuckyDrawId(columnText(row, kLuckyDrawId));
    butterfly->setBonusAmount(static_cast<float>(row.columnValue(kBonusAmount, db::AttributeType::Double).realValue()));
    butterfly->setItemId(columnText(row, kItemId));
    // The token was sealed together with the butterfly's id, so it is opened with the id of the
    // same row. An empty column means there was no token and skips the opening.
    const std::string sealed = columnText(row, kEncryptoToken);
    butterfly->setEncryptoToken(sealed.empty() ? std::string() : openGiftToken(sealed, id));
    butterfly->setCouponName(columnText(row, kCouponName));
    butterfly->setBannerImgUrl(columnText(row, kBannerImgUrl));
    butterfly->setButterflyActivityId(columnUnsigned(row, kActivityId));
    butterfly->setPoolOffset(columnUnsigned(row, kOffset));
    butterfly->setCatchedDate(columnDate(row, kDate));
    butterfly->setCatchedCount(columnUnsigned(row, kCount));
    butterfly->setBannerWebUrl(columnText(row, kBannerWebUrl));
    return butterfly;
}

}  // namespace

std::string FVDALHelper::museumPath() { return fnd::Paths::join(fnd::Paths::documentsFolder(), kFVMuseumFileName); }

// A file that is already there is kept as it is, so the butterflies in it survive. The constructor
// calls this first and getSharedConnection again before opening, which gives a failed copy another
// try.
bool FVDALHelper::checknCreateSqliteRepos() {
    const std::string path = museumPath();
    if (fnd::fileExists(path))
        return true;
    const auto templatePath = fnd::Bundle::main().pathForResource(kFVMuseumTemplateName, kFVMuseumTemplateType);
    if (!templatePath) {
        kFVDALHelperMuseumLog.error("the museum template is missing from the bundle");
        return false;
    }
    // Written whole or not at all, so a failed copy never leaves a file that later opens as a museum.
    const auto bytes = fnd::readFile(*templatePath);
    // When the template can't be read, its error takes the place of the write's and nothing is
    // written at the museum's path.
    const fnd::Status written = bytes.ok() ? fnd::writeFileAtomically(path, *bytes) : fnd::Status(bytes.error());
    if (!written.ok()) {
        kFVDALHelperMuseumLog.error("the museum could not be made: %@", written.error().describe());
        return false;
    }
    return true;
}

// The pointer still belongs to the helper and is good only until closeSqlite or the destructor. A
// failed opening isn't remembered: the next call tries again.
db::Connection* FVDALHelper::getSharedConnection() {
    if (m_connection)
        return m_connection.get();
    if (!checknCreateSqliteRepos())
        return nullptr;
    auto opened = db::Connection::open(museumPath(), kBusyTimeoutMs);
    if (!opened.ok()) {
        kFVDALHelperMuseumLog.error("the museum could not be opened: %@", opened.error().describe());
        return nullptr;
    }
    m_connection = std::move(*opened);
    return m_connection.get();
}

// Works without an open connection too. The next prepare opens a new one, so closing isn't final.
bool FVDALHelper::closeSqlite() {
    m_connection.reset();
    return true;
}

fnd::Result<db::Statement> FVDALHelper::prepare(std::string_view sql) {
    db::Connection* connection = getSharedConnection();
    // The reason was already logged on the way to the null pointer, so only a failing statement is
    // logged below.
    if (!connection)
        return fnd::makeError("ar.game", 1, "no museum");
    auto statement = connection->prepare(sql);
    if (!statement.ok())
        kFVDALHelperMuseumLog.error("a museum statement could not be prepared: %@",
                                    statement.error().describe());
    return statement;
}

// Stores one catch: reads how often the butterfly was caught, seals its token, binds everything,
// then writes the butterfly and its activity's count in one transaction. The entity is changed
// only after the commit.
std::uint16_t FVDALHelper::persistentButterflyByButterflyEntity(FVButterflyEntity* butterfly) {
    if (!butterfly)
        return kFVNothingGiven;
    auto select = prepare("select count from butterfly where id=?");
    auto replace = prepare(kReplaceButterfly);
    // The last condition lets the count only grow. With a stored count of 5, offset 6 raises it to
    // 6, while offset 3 matches no row and changes nothing, which isn't a failure. An activity
    // that isn't stored is passed over the same way.
    auto raiseCount = prepare("update activity set count=? where id=? and count<?");
    if (!select.ok() || !replace.ok() || !raiseCount.ok())
        return kFVNotPrepared;
    const std::uint32_t id = butterfly->butterflyId();
    if (!select->bind(1, id).ok())
        return kFVWriteFailed;
    const auto row = select->step();
    if (!row.ok())
        return kFVWriteFailed;
    // A first catch has no row and gives 0 + 1 = 1; a stored count of 4 gives 5.
    const std::int64_t count = (*row ? select->columnInt64(0) : 0) + 1;
    // Ends the read here, so the select doesn't keep its lock on the file while the transaction
    // writes.
    select->reset();

    // Stays a null value, stored as NULL, when the butterfly has no token.
    fnd::Value token;
    if (!butterfly->encryptoToken().empty()) {
        // A token that can't be sealed stops the whole store, so it isn't written in the clear and
        // the row isn't written without it.
        const auto sealed = sealGiftToken(butterfly->encryptoToken(), id);
        if (!sealed) {
            kFVDALHelperMuseumLog.error("the gift token of a butterfly could not be sealed; nothing stored");
            return kFVWriteFailed;
        }
        token = *sealed;
    }
    // A butterfly without a catch date gets the present time in its row; the entity itself isn't
    // given that date.
    const FVDate caught = butterfly->catchedDate() ? butterfly->catchedDate() : FVDate(fnd::Date::now());
    const bool bound = bindAll(*replace, {
        id, textOrNull(butterfly->name()), textOrNull(butterfly->smallUrl()), textOrNull(butterfly->mediumUrl()),
        textOrNull(butterfly->largeUrl()), butterfly->fvLotteryType(), dateOrNull(butterfly->startDate()),
        dateOrNull(butterfly->expiredDate()), textOrNull(butterfly->couponId()), textOrNull(butterfly->sellerId()),
        textOrNull(butterfly->luckyDrawId()), static_cast<double>(butterfly->bonusAmount()),
        textOrNull(butterfly->itemId()), token, textOrNull(butterfly->couponName()),
        textOrNull(butterfly->bannerImgUrl()), butterfly->butterflyActivityId(), butterfly->poolOffset(),
        dateOrNull(caught), count, textOrNull(butterfly->bannerWebUrl())});
    // A butterfly missing from its activity's list sits in the slot after the last: the stored activity
    // grows to show it.
    const bool raiseBound =
        bindAll(*raiseCount, {butterfly->poolOffset(), butterfly->butterflyActivityId(), butterfly->poolOffset()});
    // All binding is done before the transaction opens, so a bad value needs no rollback and the
    // write lock is held just for the writes.
    if (!bound || !raiseBound)
        return kFVWriteFailed;

    // Can't be null here: the three statements above were prepared on it.
    db::Connection& connection = *m_connection;
    // Takes the write lock at once instead of at the first write, so waiting for another helper,
    // up to the busy time-out, happens before anything has changed.
    if (!connection.exec("BEGIN IMMEDIATE").ok())
        return kFVWriteFailed;
    // The first failure skips the rest and rolls back, so a butterfly isn't kept without its
    // activity's new count. A failed commit is rolled back as well, or the connection would stay
    // inside the transaction and refuse the next BEGIN.
    if (!replace->run().ok() || !raiseCount->run().ok() || !connection.exec("COMMIT").ok()) {
        (void)connection.exec("ROLLBACK");
        return kFVWriteFailed;
    }
    butterfly->setCatchedCount(static_cast<std::uint32_t>(count));
    return kFVStored;
}

// Updates a stored activity or inserts a new one. The count written is the larger of the preview's
// count and the highest offset among the activity's stored butterflies: a preview of 5 with a
// butterfly at offset 7 stores 7.
std::uint16_t FVDALHelper::persistentActivityByActivityPreview(const FVActivityPreview* preview) {
    if (!preview)
        return kFVNothingGiven;
    auto exists = prepare("select count(id) from activity where id=?");
    auto highestOffset = prepare("select max(offset) from butterfly where activity_id=?");
    if (!exists.ok() || !highestOffset.ok())
        return kFVNotPrepared;
    const std::uint32_t id = preview->activityId();
    if (!exists->bind(1, id).ok() || !highestOffset->bind(1, id).ok())
        return kFVWriteFailed;
    const auto existsRow = exists->step();
    // max() gives a row even when the activity has no butterflies; it holds NULL, which SQLite
    // reads as the integer 0, so the preview's own count wins.
    const auto offsetRow = highestOffset->step();
    if (!existsRow.ok() || !offsetRow.ok())
        return kFVWriteFailed;
    const bool stored = *existsRow && exists->columnInt64(0) > 0;
    // Every stored butterfly of the activity keeps its slot on the board.
    const std::int64_t count =
        std::max<std::int64_t>(preview->butterflyCount(), *offsetRow ? highestOffset->columnInt64(0) : 0);
    exists->reset();
    highestOffset->reset();

    // The update leaves loc_constraint as it was stored; only the insert writes it. The id is the
    // last parameter of the update but the first of the insert, so each form has its own list of
    // values below.
    auto write = stored ? prepare("update activity set name=?, detail_url=?, count=? where id=?")
                        : prepare("replace into activity (id, name, detail_url, loc_constraint, count) values(?,?,?,?,?)");
    if (!write.ok())
        return kFVNotPrepared;
    const bool bound = stored ? bindAll(*write, {textOrNull(preview->name()), textOrNull(preview->detailUrl()), count, id})
                              : bindAll(*write, {id, textOrNull(preview->name()), textOrNull(preview->detailUrl()),
                                                 preview->isLocConstraint() ? 1 : 0, count});
    if (!bound || !write->run().ok())
        return kFVWriteFailed;
    return kFVStored;
}

// Gives no list, rather than an empty one, both when nothing is stored and when the museum can't
// be read. Columns go by position: id, name, detail_url, loc_constraint, count.
std::optional<std::vector<std::shared_ptr<FVActivityPreview>>> FVDALHelper::getAllPersistenceActivities() {
    auto select = prepare("select * from activity");
    if (!select.ok())
        return std::nullopt;
    std::vector<std::shared_ptr<FVActivityPreview>> activities;
    for (auto row = select->step(); row.ok() && *row; row = select->step()) {
        auto preview = FVActivityPreview::create();
        preview->setActivityId(columnUnsigned(*select, 0));
        // textOrNull stores an empty name as NULL, so an activity saved without a name comes back
        // as "--".
        preview->setName(select->columnIsNull(1) ? std::string("--") : columnText(*select, 1));
        preview->setDetailUrl(columnText(*select, 2));
        preview->setIsLocConstraint(select->columnInt64(3) == 1);
        preview->setButterflyCount(columnUnsigned(*select, 4));
        activities.push_back(std::move(preview));
    }
    if (activities.empty())
        return std::nullopt;
    return activities;
}

std::optional<std::vector<std::shared_ptr<FVButterflyEntity>>> FVDALHelper::getAllPersistenceButterfliesByActivityId(
    std::uint32_t activityId) {
    // No order is asked for, so callers must place the butterflies by their pool offset, not by
    // their position in the list.
    auto select = prepare("select * from butterfly where activity_id=?");
    if (!select.ok() || !select->bind(1, activityId).ok())
        return std::nullopt;
    std::vector<std::shared_ptr<FVButterflyEntity>> butterflies;
    for (auto row = select->step(); row.ok() && *row; row = select->step())
        butterflies.push_back(butterflyFromRow(*select));
    if (butterflies.empty())
        return std::nullopt;
    return butterflies;
}

// True means the delete ran, even if no row had that id. The activity's count isn't lowered.
bool FVDALHelper::removeButterflyByButterflyId(std::uint32_t butterflyId) {
    auto statement = prepare("delete from butterfly where id=?");
    return statement.ok() && statement->bind(1, butterflyId).ok() && statement->run().ok();
}

// Sets the flag that selectOfflineState reads; as with the delete, true doesn't prove that a row
// matched.
bool FVDALHelper::updateOfflineState(std::uint32_t butterflyId) {
    auto statement = prepare("update butterfly set offline_state=1 where id=?");
    return statement.ok() && statement->bind(1, butterflyId).ok() && statement->run().ok();
}

bool FVDALHelper::selectOfflineState(std::uint32_t butterflyId) {
    auto statement = prepare("select offline_state from butterfly where id=?");
    if (!statement.ok() || !statement->bind(1, butterflyId).ok())
        return false;
    const auto row = statement->step();
    // False stands for an unset flag, an unknown butterfly and a failed read alike.
    return row.ok() && *row && statement->columnInt64(0) == 1;
}

std::uint16_t FVDALHelper::getIsTutorialHasBeenRead() {
    auto statement = prepare("select int_value from metadata where key='tutorial_has_been_read'");
    if (!statement.ok())
        return kFVTutorialUnknown;
    const auto row = statement->step();
    // A missing row or a failed step counts as unread; unknown is kept for a statement that
    // couldn't be prepared.
    return row.ok() && *row && statement->columnInt64(0) != 0 ? kFVTutorialRead : kFVTutorialUnread;
}

// Has its own codes: 0 for done, 1 for not prepared, 2 for a failed run. Don't compare them with
// FVStoreCode, where 1 and 2 mean something else. An update adds no row, so the key must already
// be in metadata.
std::uint16_t FVDALHelper::markTutorialHasBeenRead() {
    auto statement = prepare("update metadata set int_value=1 where key='tutorial_has_been_read'");
    if (!statement.ok())
        return 1;
    return statement->run().ok() ? 0 : 2;
}

// Different stamps can give the same number: "42ab" and "42cd" both read as 42.
std::int64_t FVDALHelper::getARMediaMD5() { return fnd::prefixInteger(getARMediaMD5Text()); }

std::string FVDALHelper::getARMediaMD5Text() {
    auto statement = prepare("select str_value from metadata where key='media_md5'");
    if (!statement.ok())
        return {};
    const auto row = statement->step();
    return row.ok() && *row ? columnText(*statement, 0) : std::string();
}

std::uint16_t FVDALHelper::persistentARMediaMD5ByString(const std::optional<std::string>& stamp) {
    // No stamp leaves the stored one alone, whereas an empty text goes on and clears it to NULL.
    if (!stamp)
        return kFVNothingGiven;
    auto statement = prepare("update metadata set str_value=? where key='media_md5'");
    if (!statement.ok())
        return kFVNotPrepared;
    return statement->bind(1, textOrNull(*stamp)).ok() && statement->run().ok() ? kFVStored : kFVWriteFailed;
}

}  // namespace zm::ar
