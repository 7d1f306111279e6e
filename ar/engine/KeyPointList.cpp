/*
 * Builds the pool of candidates from which training picks its model points. A sighting goes
 * through kplAddObservation, which merges it into a nearby candidate of the same octave or appends
 * a new one, and kplSortByCount then puts the most often seen first. Keypoints and counts sit in
 * two parallel vectors sized to the capacity, so entries from count onwards are spare room.
 */
#include "ar/engine/KeyPointList.h"

#include <algorithm>
#include <numeric>

namespace zm::ar {

KeyPointList kplCreate(int32_t capacity) {
    KeyPointList list;
    list.capacity = capacity > 0 ? capacity : 100;
    list.keypoints.resize(static_cast<size_t>(list.capacity));
    list.counts.resize(static_cast<size_t>(list.capacity));
    return list;
}

void kplAppend(KeyPointList& list, const KeyPoint& keypoint, int32_t count) {
    if (list.count >= list.capacity) {
        // The lower bound of 1 lets a default-made list with capacity 0 grow, since doubling 0
        // would leave no room for the write below.
        list.capacity = std::max(1, list.capacity * 2);
        list.keypoints.resize(static_cast<size_t>(list.capacity));
        list.counts.resize(static_cast<size_t>(list.capacity));
    }
    list.keypoints[static_cast<size_t>(list.count)] = keypoint;
    list.counts[static_cast<size_t>(list.count)] = count;
    ++list.count;
}

int32_t kplFind(const KeyPointList& list, float u, float v, int32_t octave) {
    for (int32_t i = 0; i < list.count; ++i) {
        const KeyPoint& k = list.keypoints[static_cast<size_t>(i)];
        if (static_cast<int32_t>(k.scale) != octave)
            continue;
        const float du = k.u - u;
        const float dv = k.v - v;
        // Offsets of 1.2 and 1.6 give exactly 4.0 and do not match.
        if (du * du + dv * dv < 4.0f)
            return i;
    }
    return -1;
}

void kplSortByCount(KeyPointList& list) {
    std::vector<int32_t> order(static_cast<size_t>(list.count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return list.counts[static_cast<size_t>(a)] > list.counts[static_cast<size_t>(b)];
    });
    // The copies keep the full capacity size, not count, because kplAppend writes at count without
    // resizing until the capacity is reached.
    std::vector<KeyPoint> keypoints(list.keypoints.size());
    std::vector<int32_t> counts(list.counts.size());
    for (size_t i = 0; i < order.size(); ++i) {
        keypoints[i] = list.keypoints[static_cast<size_t>(order[i])];
        counts[i] = list.counts[static_cast<size_t>(order[i])];
    }
    list.keypoints = std::move(keypoints);
    list.counts = std::move(counts);
}

void kplAddObservation(KeyPointList& list, const KeyPoint& keypoint, float u, float v) {
    const int32_t octave = static_cast<int32_t>(keypoint.scale);
    const int32_t found = kplFind(list, u, v, octave);
    if (found >= 0) {
        KeyPoint& k = list.keypoints[static_cast<size_t>(found)];
        int32_t& m = list.counts[static_cast<size_t>(found)];
        // Running mean weighted by earlier sightings: three at 10 and a new one at 14 give (30 +
        // 14) / 4 = 11. The count must rise only after both coordinates are updated.
        k.u = (k.u * static_cast<float>(m) + u) / static_cast<float>(m + 1);
        k.v = (k.v * static_cast<float>(m) + v) / static_cast<float>(m + 1);
        ++m;
        return;
    }
    KeyPoint candidate;
    candidate.u = u;
    candidate.v = v;
    candidate.scale = keypoint.scale;
    candidate.score = keypoint.score;
    kplAppend(list, candidate, 1);
}

} // namespace zm::ar
