/*
 * Carries one member's data as properties on a ZMModel, most of them plain text, with the two
 * credits and the location as nested objects. The class has no logic of its own beyond its
 * properties: describeClass takes the class description through which a model's fields are named,
 * and keys overrides the list the base class gives. Grades and rating shares are worked out by
 * ZMUserCredit, not here.
 */
#pragma once
// The member record of the open platform, with a buyer and a seller credit.

#include "core/ZMModel.h"
#include "models/ZMLocation.h"
#include "models/ZMUserCredit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class ZMUser : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMUser>& d);
    const std::vector<std::string>& keys() const override;

    // Optional, so a member without an id can be told from one whose id is 0.
    ZM_PROPERTY(std::optional<std::int64_t>, user_id, setUser_id);
    ZM_PROPERTY(bool, has_more_pic, setHas_more_pic);
    ZM_PROPERTY(std::string, nick, setNick);
    ZM_PROPERTY(std::string, sex, setSex);
    ZM_PROPERTY(std::string, created, setCreated);
    ZM_PROPERTY(std::string, last_visit, setLast_visit);
    ZM_PROPERTY(std::string, birthday, setBirthday);
    ZM_PROPERTY(std::string, type, setType);
    ZM_PROPERTY(std::string, ostrino_account, setOstrino_account);
    ZM_PROPERTY(std::string, ostrino_no, setOstrino_no);
    // Both credits have the same type and neither records its role, so the caller passes it: a
    // seller_credit of level 6 needs gradeImage(false) to give "seller-2-1". Either Ref can be
    // empty; test it before use.
    ZM_PROPERTY(rt::Ref<ZMUserCredit>, buyer_credit, setBuyer_credit);
    ZM_PROPERTY(rt::Ref<ZMUserCredit>, seller_credit, setSeller_credit);
    ZM_PROPERTY(rt::Ref<ZMLocation>, location, setLocation);
    ZM_PROPERTY(std::string, uid, setUid);
    ZM_PROPERTY(std::uint32_t, item_img_num, setItem_img_num);
    ZM_PROPERTY(std::uint32_t, item_img_size, setItem_img_size);
    ZM_PROPERTY(std::uint32_t, prop_img_num, setProp_img_num);
    ZM_PROPERTY(std::uint32_t, prop_img_size, setProp_img_size);
    ZM_PROPERTY(std::string, promoted_type, setPromoted_type);
    ZM_PROPERTY(std::string, auto_repost, setAuto_repost);
    ZM_PROPERTY(std::string, status, setStatus);
    ZM_PROPERTY(std::string, ostrino_bind, setOstrino_bind);
    ZM_PROPERTY(std::string, consumer_protection, setConsumer_protection);
    ZM_PROPERTY(std::string, email, setEmail);
    ZM_PROPERTY(bool, magazine_subscribe, setMagazine_subscribe);
    ZM_PROPERTY(std::string, vertical_market, setVertical_market);
    ZM_PROPERTY(std::string, avatar, setAvatar);
};

}  // namespace zm
