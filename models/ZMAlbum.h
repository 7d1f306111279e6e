#pragma once
// An album of pictures: its category, the material's address, the ids and query behind it.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMAlbum : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMAlbum>& d) {
        d.add("catId", &ZMAlbum::m_catId)
            .add("catName", &ZMAlbum::m_catName)
            .add("catUserName", &ZMAlbum::m_catUserName)
            .add("catTagName", &ZMAlbum::m_catTagName)
            .add("sucaiURL", &ZMAlbum::m_sucaiURL)
            .add("forestIds", &ZMAlbum::m_forestIds)
            .add("q", &ZMAlbum::m_q);
    }

    ZM_PROPERTY(std::string, catId, setCatId);
    ZM_PROPERTY(std::string, catName, setCatName);
    ZM_PROPERTY(std::string, catUserName, setCatUserName);
    ZM_PROPERTY(std::string, catTagName, setCatTagName);
    ZM_PROPERTY(std::string, sucaiURL, setSucaiURL);  // the album's material
    ZM_PROPERTY(std::string, forestIds, setForestIds);
    ZM_PROPERTY(std::string, q, setQ);  // query text
};

}  // namespace zm
