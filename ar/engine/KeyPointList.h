#pragma once
// Candidate model points collected over training views, each with the number of views that produced it.

#include "ar/engine/KeyPoint.h"

#include <cstdint>
#include <vector>

namespace zm::ar {

struct KeyPointList {
    int32_t count = 0;
    int32_t capacity = 0;
    std::vector<KeyPoint> keypoints; // capacity records
    std::vector<int32_t> counts;     // capacity counts
};

// A list of the given capacity (100 when 0 or less).
KeyPointList kplCreate(int32_t capacity);
// Appends a copy of the keypoint with its count; a full list doubles its capacity.
void kplAppend(KeyPointList& list, const KeyPoint& keypoint, int32_t count);
// The first candidate of that octave within two pixels (squared distance below 4) of (u, v), or -1.
int32_t kplFind(const KeyPointList& list, float u, float v, int32_t octave);
// Candidates by count, highest first (equal counts keep their order).
void kplSortByCount(KeyPointList& list);
// One more sighting at (u, v) of the keypoint's octave: the candidate found there moves to the mean of
// its sightings and counts one more; otherwise a new candidate with count 1.
void kplAddObservation(KeyPointList& list, const KeyPoint& keypoint, float u, float v);

} // namespace zm::ar
