/*
 * Binds the parameters of the three single-line cart calls to their fields, so that the names each
 * class lists for its request can be looked up.
 */
#include "models/KGWCartItemRequests.h"

namespace zm {

void KGWAddCartRequest::describeClass(rt::ClassDescription<KGWAddCartRequest>& d) {
    using R = KGWAddCartRequest;
    d.add("itemNumId", &R::m_itemNumId).add("quantity", &R::m_quantity).add("from", &R::m_from).add("skuId", &R::m_skuId);
}

void KGWDeleteCartItemRequest::describeClass(rt::ClassDescription<KGWDeleteCartItemRequest>& d) {
    d.add("cartId", &KGWDeleteCartItemRequest::m_cartId).add("itemNumId", &KGWDeleteCartItemRequest::m_itemNumId);
}

void KGWUpdateCartItemRequest::describeClass(rt::ClassDescription<KGWUpdateCartItemRequest>& d) {
    using R = KGWUpdateCartItemRequest;
    // Unlike in the add call, quantity has no default here, so the caller has to set it for it to
    // be sent.
    d.add("cartId", &R::m_cartId).add("itemNumId", &R::m_itemNumId).add("quantity", &R::m_quantity);
}

}  // namespace zm
