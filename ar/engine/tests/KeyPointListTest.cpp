/*
 * Builds small candidate lists by hand and checks how repeated sightings are gathered. A sighting
 * either joins a candidate of the same scale close to its position or starts a new one. Sorting
 * comes last, because it reorders the candidates and so changes the indices that a lookup returned
 * before.
 */
#include "ar/engine/KeyPointList.h"

#include <gtest/gtest.h>

namespace zm::ar {
namespace {

KeyPoint at(float u, float v, float scale, float score = 1) {
    KeyPoint k;
    k.u = u;
    k.v = v;
    k.scale = scale;
    k.score = score;
    return k;
}

TEST(KeyPointListTest, GrowsAndFindsTheFirstCloseCandidateOfTheOctave) {
    // A requested capacity of 0 gives room for 100 candidates.
    KeyPointList list = kplCreate(0);
    EXPECT_EQ(list.capacity, 100);
    list = kplCreate(2);
    kplAppend(list, at(10, 10, 0), 1);
    kplAppend(list, at(11, 10, 0), 2);
    kplAppend(list, at(10, 10, 1), 3);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.capacity, 4);
    EXPECT_EQ(list.counts[2], 3);
    // Both scale 0 candidates are 0.5 away, so the lower index wins.
    EXPECT_EQ(kplFind(list, 10.5f, 10, 0), 0);
    EXPECT_EQ(kplFind(list, 10, 10, 1), 2);
    EXPECT_EQ(kplFind(list, 12.1f, 10, 0), 1);  // 1.1 from the second
    EXPECT_EQ(kplFind(list, 13.0f, 10, 0), -1); // exactly 2 from the second: not below
    EXPECT_EQ(kplFind(list, 10, 10, 2), -1);
}

TEST(KeyPointListTest, SightingsAverageTheirPositionsAndSortingFollowsCounts) {
    KeyPointList list = kplCreate(10);
    // The position comes from the last two arguments; the keypoint's own 0, 0 is not averaged.
    kplAddObservation(list, at(0, 0, 0, 40), 10, 10);
    kplAddObservation(list, at(0, 0, 0, 50), 11, 10);
    ASSERT_EQ(list.count, 1);
    EXPECT_FLOAT_EQ(list.keypoints[0].u, 10.5f);
    EXPECT_FLOAT_EQ(list.keypoints[0].v, 10.0f);
    EXPECT_EQ(list.counts[0], 2);
    EXPECT_EQ(list.keypoints[0].score, 40); // the first sighting's score stays

    kplAddObservation(list, at(0, 0, 1), 10, 10); // other octave: a new candidate
    kplAddObservation(list, at(0, 0, 0), 30, 30);
    kplAddObservation(list, at(0, 0, 0), 30, 31);
    kplAddObservation(list, at(0, 0, 0), 31, 30);
    // The counts stand at 2, 1, 3 before sorting. Keypoints move with their counts, so the scale 1
    // candidate ends at index 2.
    kplSortByCount(list);
    EXPECT_EQ(list.counts[0], 3);
    EXPECT_FLOAT_EQ(list.keypoints[0].u, (30 + 30 + 31) / 3.0f);
    EXPECT_EQ(list.counts[1], 2);
    EXPECT_EQ(list.counts[2], 1);
    EXPECT_EQ(list.keypoints[2].scale, 1.0f);
}

} // namespace
} // namespace zm::ar
