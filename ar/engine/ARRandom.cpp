/*
 * Converts integer draws to floats by dividing in double, then stretches them over a caller's
 * interval.
 */
#include "ar/engine/ARRandom.h"

namespace zm::ar {

float arRandomUniform(ARRandom& random) {
    return static_cast<float>(static_cast<double>(random.next() % 2147483647) / 2147483648.0);
}

float arRandomRange(ARRandom& random, float a, float b) {
    return a + arRandomUniform(random) * (b - a);
}

} // namespace zm::ar
