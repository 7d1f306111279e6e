#pragma once
// The butterfly game's value records: butterflies as listed and as caught, activities as listed and as kept
// in the museum, the recognition pack with its media animation, and a gift winner's delivery address.
// Main thread only. A new record has empty texts, dates, lists and references, zero numbers and flags off.
//
// copy() answers a new record with every field of the source (lists and nested records shared) and
// isCopied set; the source is unchanged.

#include "core/ZMModel.h"  // ZM_PROPERTY
#include "platform/foundation/Date.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm::ar {

using FVDate = std::optional<fnd::Date>;

class FVButterflyPreview {
    ZM_PROPERTY(std::uint32_t, butterflyId, setButterflyId, 0)
    ZM_PROPERTY(std::string, name, setName)
    ZM_PROPERTY(std::string, smallUrl, setSmallUrl)
    ZM_PROPERTY(std::string, mediumUrl, setMediumUrl)
    ZM_PROPERTY(std::string, largeUrl, setLargeUrl)
    ZM_PROPERTY(bool, isCopied, setIsCopied, false)

public:
    virtual ~FVButterflyPreview() = default;
    static std::shared_ptr<FVButterflyPreview> create() { return std::make_shared<FVButterflyPreview>(); }
    virtual std::shared_ptr<FVButterflyPreview> copy() const;
};

// Reward kinds of fvLotteryType.
enum FVLotteryType : std::uint32_t {
    kFVLotteryCash = 1,
    kFVLotteryGift = 2,
    kFVLotteryShopCoupon = 3,
    kFVLotteryItemCoupon = 5,
};

class FVButterflyEntity : public FVButterflyPreview {
    ZM_PROPERTY(std::uint32_t, fvLotteryType, setFvLotteryType, 0)
    ZM_PROPERTY(FVDate, startDate, setStartDate)
    ZM_PROPERTY(FVDate, expiredDate, setExpiredDate)
    ZM_PROPERTY(std::string, couponId, setCouponId)
    ZM_PROPERTY(std::string, sellerId, setSellerId)
    ZM_PROPERTY(std::string, luckyDrawId, setLuckyDrawId)
    ZM_PROPERTY(float, bonusAmount, setBonusAmount, 0.0f)
    ZM_PROPERTY(std::string, itemId, setItemId)
    ZM_PROPERTY(std::string, encryptoToken, setEncryptoToken)
    ZM_PROPERTY(std::string, couponName, setCouponName)
    ZM_PROPERTY(std::string, bannerWebUrl, setBannerWebUrl)
    ZM_PROPERTY(std::string, bannerImgUrl, setBannerImgUrl)
    ZM_PROPERTY(std::uint32_t, butterflyActivityId, setButterflyActivityId, 0)
    ZM_PROPERTY(std::uint32_t, poolOffset, setPoolOffset, 0)
    ZM_PROPERTY(FVDate, catchedDate, setCatchedDate)
    ZM_PROPERTY(std::uint32_t, catchedCount, setCatchedCount, 0)

public:
    static std::shared_ptr<FVButterflyEntity> create() { return std::make_shared<FVButterflyEntity>(); }
    std::shared_ptr<FVButterflyPreview> copy() const override;
    std::shared_ptr<FVButterflyEntity> copyEntity() const;
};

// A place of an activity: degrees, and the radius in kilometres.
struct customizedLocation {
    double lat = 0;
    double lng = 0;
    double radius = 0;
    bool operator==(const customizedLocation&) const = default;
};

class FVActivityEntity {
    ZM_PROPERTY(std::uint32_t, activityId, setActivityId, 0)
    ZM_PROPERTY(std::string, name, setName)
    ZM_PROPERTY(std::string, iconUrl, setIconUrl)
    ZM_PROPERTY(std::string, detailUrl, setDetailUrl)
    ZM_PROPERTY(std::shared_ptr<const std::vector<customizedLocation>>, locations, setLocations)
    ZM_PROPERTY(std::shared_ptr<const std::vector<std::shared_ptr<FVButterflyPreview>>>, butterflies, setButterflies)
    ZM_PROPERTY(bool, isLocConstraint, setIsLocConstraint, false)
    ZM_PROPERTY(bool, isCopied, setIsCopied, false)

public:
    static std::shared_ptr<FVActivityEntity> create() { return std::make_shared<FVActivityEntity>(); }
    std::shared_ptr<FVActivityEntity> copy() const;
};

class FVActivityPreview {
    ZM_PROPERTY(std::uint32_t, activityId, setActivityId, 0)
    ZM_PROPERTY(std::string, name, setName)
    ZM_PROPERTY(std::string, detailUrl, setDetailUrl)
    ZM_PROPERTY(std::uint32_t, butterflyCount, setButterflyCount, 0)
    ZM_PROPERTY(bool, isLocConstraint, setIsLocConstraint, false)
    ZM_PROPERTY(bool, isCopied, setIsCopied, false)

public:
    static std::shared_ptr<FVActivityPreview> create() { return std::make_shared<FVActivityPreview>(); }
    std::shared_ptr<FVActivityPreview> copy() const;
};

class FVARMediaEntity {
    ZM_PROPERTY(std::string, mediaFolder, setMediaFolder)
    ZM_PROPERTY(std::uint32_t, frameCount, setFrameCount, 0)
    ZM_PROPERTY(std::string, framePrefix, setFramePrefix)
    ZM_PROPERTY(std::string, audioName, setAudioName)
    ZM_PROPERTY(std::string, audioType, setAudioType)
    ZM_PROPERTY(float, audioDuration, setAudioDuration, 0.0f)
    ZM_PROPERTY(float, duration, setDuration, 0.0f)
    ZM_PROPERTY(float, width, setWidth, 0.0f)
    ZM_PROPERTY(float, height, setHeight, 0.0f)
    ZM_PROPERTY(float, scale, setScale, 0.0f)

public:
    static std::shared_ptr<FVARMediaEntity> create() { return std::make_shared<FVARMediaEntity>(); }
};

// The two flags are read by the camera queue and the pack's background steps while the main thread
// changes them, so they are atomic; every other field is written on the main thread only.
class FVARPackEntity {
public:
    bool switcher() const { return m_switcher.load(); }
    void setSwitcher(bool on) { m_switcher.store(on); }
    bool arDetecting() const { return m_arDetecting.load(); }
    void setArDetecting(bool on) { m_arDetecting.store(on); }
    // Turns detection off; true only for the caller that found it on.
    bool endDetecting() { return m_arDetecting.exchange(false); }

private:
    std::atomic<bool> m_switcher{false};
    std::atomic<bool> m_arDetecting{false};

    ZM_PROPERTY(std::string, patternPath, setPatternPath)
    ZM_PROPERTY(std::string, patternUrl, setPatternUrl)
    ZM_PROPERTY(std::string, mediaUrl, setMediaUrl)
    ZM_PROPERTY(std::shared_ptr<FVButterflyEntity>, arButterfly, setArButterfly)
    ZM_PROPERTY(std::string, md5, setMd5)
    ZM_PROPERTY(std::shared_ptr<FVARMediaEntity>, media, setMedia)

public:
    static std::shared_ptr<FVARPackEntity> create() { return std::make_shared<FVARPackEntity>(); }
};

class FVDeliverAddressEntity {
    ZM_PROPERTY(std::string, fullName, setFullName)
    ZM_PROPERTY(std::string, postCode, setPostCode)
    ZM_PROPERTY(std::string, mobile, setMobile)
    ZM_PROPERTY(std::string, address, setAddress)

public:
    static std::shared_ptr<FVDeliverAddressEntity> create() { return std::make_shared<FVDeliverAddressEntity>(); }
};

}  // namespace zm::ar
