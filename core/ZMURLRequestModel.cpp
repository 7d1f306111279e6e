/*
 * Hands the whole dictionary to the inherited setter, without filtering keys.
 */
#include "core/ZMURLRequestModel.h"

namespace zm {

void ZMURLRequestModel::fillModelWithDictionary(const fnd::Dictionary& dictionary) {
    setValuesForKeysWithDictionary(dictionary);
}

}  // namespace zm
