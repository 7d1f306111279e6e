/*
 * Describes a user record by key and gives a second, shorter list of property names through keys.
 * The two tables are written out separately: describeClass ties names to members, while keys
 * returns bare names, so a renamed property must be changed in both.
 */
#include "models/ZMUser.h"

namespace zm {

void ZMUser::describeClass(rt::ClassDescription<ZMUser>& d) {
    d.add("user_id", &ZMUser::m_user_id)
        .add("has_more_pic", &ZMUser::m_has_more_pic)
        .add("nick", &ZMUser::m_nick)
        .add("sex", &ZMUser::m_sex)
        .add("created", &ZMUser::m_created)
        .add("last_visit", &ZMUser::m_last_visit)
        .add("birthday", &ZMUser::m_birthday)
        .add("type", &ZMUser::m_type)
        .add("ostrino_account", &ZMUser::m_ostrino_account)
        .add("ostrino_no", &ZMUser::m_ostrino_no)
        .add("buyer_credit", &ZMUser::m_buyer_credit)
        .add("seller_credit", &ZMUser::m_seller_credit)
        .add("location", &ZMUser::m_location)
        .add("uid", &ZMUser::m_uid)
        .add("item_img_num", &ZMUser::m_item_img_num)
        .add("item_img_size", &ZMUser::m_item_img_size)
        .add("prop_img_num", &ZMUser::m_prop_img_num)
        .add("prop_img_size", &ZMUser::m_prop_img_size)
        .add("promoted_type", &ZMUser::m_promoted_type)
        .add("auto_repost", &ZMUser::m_auto_repost)
        .add("status", &ZMUser::m_status)
        .add("ostrino_bind", &ZMUser::m_ostrino_bind)
        .add("consumer_protection", &ZMUser::m_consumer_protection)
        .add("email", &ZMUser::m_email)
        .add("magazine_subscribe", &ZMUser::m_magazine_subscribe)
        .add("vertical_market", &ZMUser::m_vertical_market)
        .add("avatar", &ZMUser::m_avatar);
}

// Returns the first ten names registered above; the credits, location, email, avatar and the other
// later fields are not in it.
const std::vector<std::string>& ZMUser::keys() const {
    // Built once, on the first call, and shared by all users. Static storage is what allows
    // returning a reference, which stays valid after the call.
    static const std::vector<std::string> archived = {"user_id", "has_more_pic", "nick",       "sex",
                                                      "created", "last_visit",   "birthday",   "type",
                                                      "ostrino_account",         "ostrino_no"};
    return archived;
}

}  // namespace zm
