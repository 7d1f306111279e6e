#pragma once
// The keyed archive format shared by KeyedArchiver and KeyedUnarchiver.
//
// An archive is the magic "ZMKA", one format-version byte, then one value. A value is a tag byte and its
// payload; counts and lengths are unsigned LEB128 varints, integers zigzag varints, reals and dates
// 8-byte IEEE doubles (little-endian bit patterns). An object is its class name and its fields as
// (key, value) pairs; an object of an unkeyed archive is its class name and its values in coding order.
// Nesting is limited to kMaxArchiveDepth on both sides.

#include <cstdint>

namespace rt::archive {

inline constexpr std::uint8_t kMagic[4] = {'Z', 'M', 'K', 'A'};
inline constexpr std::uint8_t kFormatVersion = 1;
inline constexpr int kMaxArchiveDepth = 64;

enum Tag : std::uint8_t {
    kTagNull = 0,
    kTagFalse = 1,
    kTagTrue = 2,
    kTagInteger = 3,
    kTagReal = 4,
    kTagString = 5,
    kTagData = 6,
    kTagDate = 7,
    kTagArray = 8,
    kTagDictionary = 9,
    kTagObject = 10,
    kTagUnkeyedObject = 11,
};

}  // namespace rt::archive
