/*
 * Asks the server for an order form, holds the answer while it is edited, then checks, totals and
 * submits it. An answer comes in one of two formats and fills either m_createTradeData or
 * m_buildOrderResult; the other is cleared, and whichever is set decides the branch that checks,
 * totals and submission take. Nodes are shared by reference, so a value changed on a node is what
 * those later steps read. The expected order is load, edits, checkIfAllParamsLegal, then the
 * submit model, which reads the same confirm model. The obtain model separately asks for an order
 * by its key.
 */
#include "shopping/checkout/confirm/ZMOrderConfirmModel.h"

#include "core/KGWRequest.h"
#include "core/RYX.h"
#include "models/KGWBuildOrderRequest.h"
#include "models/KGWBuildOrderResult.h"
#include "models/ModelClasses.h"
#include "models/ZMAddressAndPostageModel.h"
#include "models/ZMCreateOrderInvalidNodeInfo.h"
#include "models/ZMCreateOrderResult.h"
#include "models/ZMCreateTradeData.h"
#include "models/ZMCreateTradeFeature.h"
#include "models/ZMCreateTradeInfo.h"
#include "models/ZMCreateTradeValidator.h"

#include "platform/foundation/NumberParsing.h"
#include "platform/runtime/ClassDescription.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zm {
namespace {

using Kind = ZMCreateTradeNodeType::Kind;

// The kind is tested first because the static cast checks nothing itself; a null node or one of
// another kind gives null, which callers use to skip it.
rt::Ref<ZMCreateTradeNodeTypeCheckButton> asCheckButton(const rt::Ref<ZMCreateTradeNodeType>& node) {
    return node && node->kind() == Kind::CheckButton ? std::static_pointer_cast<ZMCreateTradeNodeTypeCheckButton>(node)
                                                     : nullptr;
}

// A node with no feature, or with a feature of another type, gives an empty string. Callers read
// that as "in no group", so such buttons must not be treated as sharing one.
std::string groupOf(const ZMCreateTradeNodeTypeCheckButton& node) {
    const auto* feature = dynamic_cast<const ZMCreateTradeFeatureCheckButton*>(node.feature().get());
    return feature ? feature->group() : std::string();
}

// The key a node is found by: key-value nodes and choices have one.
std::string keyOf(const ZMCreateTradeNodeType& node) {
    if (const auto* keyed = dynamic_cast<const ZMCreateTradeNodeTypeKeyValue*>(&node))
        return keyed->key();
    if (const auto* choice = dynamic_cast<const ZMCreateTradeNodeTypeChoice*>(&node))
        return choice->key();
    return {};
}

// Empty lists are dropped, so the collected lists hold only lists with at least one entry; the
// entries themselves may still be null.
void addList(std::vector<ZMCreateTradeNodes>& lists, const ZMCreateTradeNodes& list) {
    if (!list.empty())
        lists.push_back(list);
}

// An empty value leaves the parameter unset instead of sending it as an empty string. The setter
// is passed as a member pointer so that one rule covers each optional field.
void setIfPresent(const std::string& value, void (KGWBuildOrderRequest::*setter)(std::optional<std::string>),
                  KGWBuildOrderRequest& request) {
    if (!value.empty())
        (request.*setter)(value);
}

// Yuan. No real order comes near it: an amount beyond it, or below nothing, is a broken or hostile answer.
constexpr double kMaxAmount = 100'000'000;

// Both ends are allowed: 0 and 100000000 pass, -0.01 and 100000000.01 do not. The finite test
// turns away NaN and infinity.
bool isRealAmount(double yuan) { return std::isfinite(yuan) && yuan >= 0 && yuan <= kMaxAmount; }

// Returns a reference, so the fallback is a static value that outlives the call. Callers should
// finish with the result before they give the request away.
const fnd::Value& answerOf(const rt::Ref<rt::Object>& request) {
    static const fnd::Value none;
    const auto* gateway = dynamic_cast<const KGWRequest*>(request.get());
    return gateway ? gateway->responseJSON() : none;
}

}  // namespace

// --- building ---

rt::Ref<ZMOrderConfirmModel> ZMOrderConfirmModel::create(rt::Ref<ZMCreateTradeInfo> info) {
    // The trade info is shared with the caller, not copied: an address stored in it later is seen
    // by the next load.
    auto model = ui::makeRef<ZMOrderConfirmModel>();
    model->m_createTradeInfo = std::move(info);
    return model;
}

// Does nothing while a load is running or when there is no trade info, so a second call cannot
// replace a request that is still awaited. The parameters are read from the trade info at this
// moment; later changes to it need another load.
void ZMOrderConfirmModel::load(ui::ModelCachePolicy, bool) {
    if (isLoading() || hasRequestInFlight() || !m_createTradeInfo)
        return;
    m_buildOrderNodesArray.reset();
    // The earlier request is cut off from this model before its replacement is made, so that it
    // has no delegate left to report to.
    if (m_buildOrderRequest)
        m_buildOrderRequest->setDelegate(nullptr);
    m_buildOrderRequest = KGWBuildOrderRequest::create();
    KGWBuildOrderRequest& request = *m_buildOrderRequest;
    const ZMCreateTradeInfo& info = *m_createTradeInfo;
    setIfPresent(info.selectedAddressId(), &KGWBuildOrderRequest::setDeliveryId, request);
    setIfPresent(info.buyNow(), &KGWBuildOrderRequest::setBuyNow, request);
    // The two sources exclude each other: a buy-now order names its item, SKU and quantity, a cart
    // order only the cart ids. Quantity is the one buy-now field sent without an emptiness test,
    // since it is a number.
    if (info.isBuyNow()) {
        setIfPresent(info.itemId(), &KGWBuildOrderRequest::setItemId, request);
        setIfPresent(info.skuId(), &KGWBuildOrderRequest::setSkuId, request);
        request.setQuantity(std::to_string(info.quantity()));
        setIfPresent(info.activityId(), &KGWBuildOrderRequest::setActivityId, request);
        setIfPresent(info.serviceId(), &KGWBuildOrderRequest::setServiceId, request);
        setIfPresent(info.tgKey(), &KGWBuildOrderRequest::setTgKey, request);
    } else {
        setIfPresent(info.cartIds(), &KGWBuildOrderRequest::setCartIds, request);
    }
    sendModelRequest(m_buildOrderRequest);
}

// The format has to be settled before createDataWith, which branches on it. A missing or non-text
// "iType" counts as the old format. The request is moved only in the last call, because the values
// read from it may still refer into it.
void ZMOrderConfirmModel::requestDidFinishLoad(rt::Ref<rt::Object> request) {
    const fnd::Value& answer = answerOf(request);
    const fnd::Value& format = answer["iType"];
    m_resultType = format.isString() && format.stringValue() == KGWBuildOrderRequest::kNodeFormat ? kNodeFormat : kOldFormat;
    createDataWith(answer["realData"]);
    if (!amountsAreReal()) {
        // An answer with an unacceptable amount is replaced by data built from an empty value, so
        // none of its prices or nodes stay in the model, and the load is then reported as failed.
        createDataWith(fnd::Value());
        ZMSDKRequestModel::requestDidLoadFailed(std::move(request));
        return;
    }
    ZMSDKRequestModel::requestDidFinishLoad(std::move(request));
}

// Checks the parts as well as the total, because a sum can hide a bad part: lines of -50 and 150
// add up to an ordinary 100, yet -50 alone fails. Empty price texts are skipped, not read as zero.
// In the old format each offered postage is checked, not just the selected one, since another may
// be picked later.
bool ZMOrderConfirmModel::amountsAreReal() const {
    std::vector<double> amounts{totalPrice()};
    const auto addText = [&amounts](const std::string& text) {
        if (!text.empty())
            amounts.push_back(fnd::prefixDouble(text));
    };
    if (m_buildOrderResult) {
        for (const auto& trade : m_buildOrderResult->tradeGroup()) {
            if (!trade)
                continue;
            amounts.push_back(trade->totalPrice());
            for (const auto& order : trade->orderGroup())
                for (const auto& line : order ? order->itemCell() : std::vector<rt::Ref<KGWBuildOrderResultItemInfo>>{})
                    if (line) {
                        addText(line->sPrice());
                        addText(line->tPrice());
                    }
        }
    }
    if (m_createTradeData) {
        if (const auto& item = m_createTradeData->itemInfo()) {
            addText(item->price());
            addText(item->promPrice());
        }
        for (const auto& entry : m_createTradeData->deliverList())
            for (const auto& postage : entry ? entry->postage() : std::vector<rt::Ref<ZMKgwPostageModel>>{})
                if (postage)
                    addText(postage->price());
    }
    return std::all_of(amounts.begin(), amounts.end(), isRealAmount);
}

// Replaces the whole form. The node list cache and the groups go first because they hold nodes of
// the previous answer; keeping them would let checks and selections act on buttons that are no
// longer in the form.
void ZMOrderConfirmModel::createDataWith(const fnd::Value& realData) {
    m_buildOrderNodesArray.reset();
    m_groupNode.clear();
    if (m_resultType == kNodeFormat) {
        m_createTradeData.reset();
        // Address and postage selections belong to the old format only. Clearing them here keeps a
        // selection from an earlier old-format answer out of this form.
        m_selectedAddressAndPostage.reset();
        m_selectedPostage.reset();
        m_buildOrderResult = ZMModel::modelWithJSON<KGWBuildOrderResult>(realData);
        setSorvanAndHelpPayButtonFromArray(m_buildOrderResult->payInfo());
        return;
    }
    m_buildOrderResult.reset();
    m_createTradeData = ZMModel::modelWithJSON<ZMCreateTradeData>(realData);
    const auto& entries = m_createTradeData->deliverList();
    // The first address entry and its first postage become the initial selection. Either may be
    // null when the server lists none, so users of these fields test them.
    m_selectedAddressAndPostage = entries.empty() ? nullptr : entries.front();
    m_selectedPostage = m_selectedAddressAndPostage && !m_selectedAddressAndPostage->postage().empty()
                            ? m_selectedAddressAndPostage->postage().front()
                            : nullptr;
    // Has to follow the assignment of m_createTradeData, from which the groups are read.
    createGroupNode();
    setSorvanAndHelpPayButtonFromArray(m_createTradeData->payInfo());
}

// Both fields are cleared before the search, so a form without these buttons leaves them null. If
// a key occurs twice, the first button keeps the place.
void ZMOrderConfirmModel::setSorvanAndHelpPayButtonFromArray(const ZMCreateTradeNodes& nodes) {
    m_sorvanCheckButton.reset();
    m_helpPayCheckButton.reset();
    for (const auto& node : nodes) {
        auto button = asCheckButton(node);
        if (!button)
            continue;
        if (button->key() == kSecurityPayKey && !m_sorvanCheckButton)
            m_sorvanCheckButton = button;
        else if (button->key() == kHelpPayKey && !m_helpPayCheckButton)
            m_helpPayCheckButton = button;
    }
}

// --- node lists and groups ---

std::vector<ZMCreateTradeNodes> ZMOrderConfirmModel::oldFormatNodeLists() const {
    // Gives the promotion, payment, extension and virtual lists in that order. The order matters
    // to checkNodesLegal, which reports the first invalid node it meets.
    std::vector<ZMCreateTradeNodes> lists;
    if (!m_createTradeData)
        return lists;
    addList(lists, m_createTradeData->promInfo());
    addList(lists, m_createTradeData->payInfo());
    if (m_createTradeData->extInfo())
        addList(lists, m_createTradeData->extInfo()->ext());
    addList(lists, m_createTradeData->virtualInfo());
    return lists;
}

// Collected once per answer and then kept. The cache holds references to the nodes, so edited
// values show through it without a rebuild; only a new set of nodes requires a reset, done in load
// and createDataWith. The returned reference is good until that reset. With an old-format answer
// the result is an empty list.
const std::vector<ZMCreateTradeNodes>& ZMOrderConfirmModel::buildOrderNodesArray() {
    if (m_buildOrderNodesArray)
        return *m_buildOrderNodesArray;
    std::vector<ZMCreateTradeNodes> lists;
    if (m_buildOrderResult) {
        // Goes from the outside in: form-level nodes, then each trade, its orders and their lines.
        // The first invalid node reported follows this order.
        addList(lists, m_buildOrderResult->payInfo());
        addList(lists, m_buildOrderResult->extInfo());
        for (const auto& trade : m_buildOrderResult->tradeGroup()) {
            if (!trade)
                continue;
            addList(lists, trade->extInfo());
            for (const auto& order : trade->orderGroup()) {
                if (!order)
                    continue;
                addList(lists, order->extInfo());
                for (const auto& line : order->itemCell()) {
                    if (line)
                        addList(lists, line->extInfo());
                }
            }
        }
    }
    m_buildOrderNodesArray = std::move(lists);
    return *m_buildOrderNodesArray;
}

// Maps a group name to its buttons across all old-format lists, so buttons in different lists can
// exclude each other. Ungrouped buttons are left out; otherwise they would all share the empty
// name and switch one another off.
void ZMOrderConfirmModel::createGroupNode() {
    m_groupNode.clear();
    for (const auto& list : oldFormatNodeLists()) {
        for (const auto& node : list) {
            auto button = asCheckButton(node);
            if (!button)
                continue;
            const std::string group = groupOf(*button);
            if (!group.empty())
                m_groupNode[group].push_back(button);
        }
    }
}

// An ungrouped button looks up the empty name, which createGroupNode does not store, and so gets
// false.
bool ZMOrderConfirmModel::checkIfNodeInGroup(const ZMCreateTradeNodeTypeCheckButton& node) const {
    auto found = m_groupNode.find(groupOf(node));
    return found != m_groupNode.end() && !found->second.empty();
}

// Node-format counterpart of the group map: exclusion applies only among the payment nodes. The
// node must be one of that list by identity, not merely by equal key, and a button elsewhere in
// the form changes nothing here.
void ZMOrderConfirmModel::checkPayInfoGroup(const ZMCreateTradeNodeTypeCheckButton& node) {
    if (!m_buildOrderResult)
        return;
    const auto& payInfo = m_buildOrderResult->payInfo();
    const bool listed = std::any_of(payInfo.begin(), payInfo.end(), [&](const auto& n) { return n.get() == &node; });
    const std::string group = groupOf(node);
    if (!listed || payInfo.size() < 2 || group.empty())
        return;
    for (const auto& other : payInfo) {
        auto button = asCheckButton(other);
        if (button && button.get() != &node && groupOf(*button) == group)
            button->setSelected(false);
    }
}

// Selecting a button clears the others of its group; deselecting touches only the button itself,
// so a group can end with none selected. For example, with A and B in one group and A on,
// selecting B gives B alone, and deselecting B then leaves both off.
void ZMOrderConfirmModel::checkButtonNode(const rt::Ref<ZMCreateTradeNodeTypeCheckButton>& node, bool selected) {
    if (!node)
        return;
    node->setSelected(selected);
    if (!selected)
        return;
    if (m_resultType == kNodeFormat) {
        checkPayInfoGroup(*node);
        return;
    }
    if (!checkIfNodeInGroup(*node))
        return;
    // The index operator cannot add an entry here, since checkIfNodeInGroup has just found this
    // group.
    for (const auto& other : m_groupNode[groupOf(*node)]) {
        if (other != node)
            other->setSelected(false);
    }
}

// --- checks ---

ZMCreateTradeNodes ZMOrderConfirmModel::nodesNeedToCheck() const {
    ZMCreateTradeNodes nodes;
    for (const auto& list : oldFormatNodeLists()) {
        for (const auto& node : list) {
            if (!node)
                continue;
            // Each node names the nodes to be compared, which need not be just itself, so the
            // result is gathered from their answers and not from the lists directly.
            auto named = node->nodesNeedToCheck();
            nodes.insert(nodes.end(), named.begin(), named.end());
        }
    }
    return nodes;
}

// When several nodes share a key, the first in list order is returned.
rt::Ref<ZMCreateTradeNodeType> ZMOrderConfirmModel::nodeForKey(const std::string& key, const ZMCreateTradeNodes& nodes) {
    for (const auto& node : nodes) {
        if (node && keyOf(*node) == key)
            return node;
    }
    return nullptr;
}

// Compares an input with the partner its validator names, looking only among the nodes passed in.
// A partner that is absent or not an input is skipped and does not fail the check. With "138" in
// one field and "139" in its partner, m_invalidInfo receives both nodes and the result is false;
// the first mismatch ends the search.
bool ZMOrderConfirmModel::checkCompareNodes(const ZMCreateTradeNodes& nodes) {
    for (const auto& node : nodes) {
        if (!node || node->kind() != Kind::Input)
            continue;
        const auto& input = static_cast<const ZMCreateTradeNodeTypeInput&>(*node);
        for (const auto& validator : input.validator()) {
            if (!validator || validator->kind() != ZMCreateTradeValidator::Kind::Compare)
                continue;
            const auto& compare = static_cast<const ZMCreateTradeValidatorCompare&>(*validator);
            auto partner = nodeForKey(compare.equalTo(), nodes);
            if (!partner || partner->kind() != Kind::Input)
                continue;
            if (static_cast<const ZMCreateTradeNodeTypeInput&>(*partner).value() != input.value()) {
                m_invalidInfo = std::make_shared<ZMCreateOrderInvalidNodeInfo>(
                    ZMCreateOrderInvalidNodeInfo::kNotEqual, ZMCreateTradeNodes{node, partner});
                return false;
            }
        }
    }
    return true;
}

// Stops at the first node that reports itself invalid and keeps that report in m_invalidInfo. On
// success m_invalidInfo is left alone; the callers clear it once their remaining checks have
// passed too.
bool ZMOrderConfirmModel::checkNodesLegal(const std::vector<ZMCreateTradeNodes>& lists) {
    for (const auto& list : lists) {
        for (const auto& node : list) {
            if (!node)
                continue;
            if (auto invalid = node->inValidNodeInfo()) {
                m_invalidInfo = std::move(invalid);
                return false;
            }
        }
    }
    return true;
}

bool ZMOrderConfirmModel::checkIfAllParamsLegal() {
    return m_createTradeData ? checkOldDataLegal() : checkNewDataLegal();
}

// Single nodes are checked before pairs, so an invalid field is reported ahead of a mismatch.
// Needs m_createTradeData, which checkIfAllParamsLegal has tested.
bool ZMOrderConfirmModel::checkOldDataLegal() {
    if (!checkNodesLegal(oldFormatNodeLists()) || !checkCompareNodes(nodesNeedToCheck()))
        return false;
    const auto& extInfo = m_createTradeData->extInfo();
    // A code is demanded only when the answer carries one. No node stands for it, so the report
    // has its own kind and an empty node list.
    if (extInfo && !extInfo->checkCode().empty() && extInfo->checkCodeValue().empty()) {
        m_invalidInfo = std::make_shared<ZMCreateOrderInvalidNodeInfo>(ZMCreateOrderInvalidNodeInfo::kNoCheckCode,
                                                                       ZMCreateTradeNodes{});
        return false;
    }
    m_invalidInfo.reset();
    return true;
}

bool ZMOrderConfirmModel::checkNewDataLegal() {
    // With no form at all the result is false and m_invalidInfo is unchanged, so a false result
    // does not by itself mean that there is a node to point at.
    if (!m_buildOrderResult)
        return false;
    const auto& lists = buildOrderNodesArray();
    if (!checkNodesLegal(lists))
        return false;
    ZMCreateTradeNodes toCheck;
    for (const auto& list : lists) {
        for (const auto& node : list) {
            if (!node)
                continue;
            auto named = node->nodesNeedToCheck();
            toCheck.insert(toCheck.end(), named.begin(), named.end());
        }
    }
    if (!checkCompareNodes(toCheck))
        return false;
    m_invalidInfo.reset();
    return true;
}

// --- address and totals ---

void ZMOrderConfirmModel::setSelectedAddressId(const std::string& deliveryId) {
    // Choosing the address the current form was built for changes nothing. Any other id is stored
    // in the trade info and takes effect with the next load, which sends it as the delivery id.
    // Node-format forms have no selected entry, so there the id is stored each time.
    const auto& entry = m_selectedAddressAndPostage;
    if (entry && entry->address() && entry->address()->deliverId() == deliveryId)
        return;
    if (m_createTradeInfo)
        m_createTradeInfo->setSelectedAddressId(deliveryId);
}

std::int32_t ZMOrderConfirmModel::auctionQuantity() const {
    if (m_createTradeData) {
        const auto& item = m_createTradeData->itemInfo();
        return item ? static_cast<std::int32_t>(fnd::prefixInteger(item->quantity())) : 0;
    }
    // Summed in 64 bits and then limited to the 32-bit range: two lines of 2000000000 make
    // 4000000000, which is returned as 2147483647 and does not wrap to a negative number.
    std::int64_t quantity = 0;
    if (m_buildOrderResult) {
        for (const auto& trade : m_buildOrderResult->tradeGroup()) {
            if (!trade)
                continue;
            for (const auto& order : trade->orderGroup()) {
                if (!order)
                    continue;
                for (const auto& line : order->itemCell())
                    quantity += line ? fnd::prefixInteger(line->quantity()) : 0;
            }
        }
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(quantity, INT32_MIN, INT32_MAX));
}

// Old format: item price, plus selected postage, plus corrections for promotion buttons whose
// state differs from the one the server priced. Item 100 with a promotional price of 80, postage
// 10 and a server-checked promotion of 5 now switched off gives 80 + 10 - 5 = 85. Node format:
// form-level node prices plus each trade's own total.
double ZMOrderConfirmModel::totalPrice() const {
    double total = 0;
    if (m_createTradeData) {
        if (const auto& item = m_createTradeData->itemInfo())
            total += fnd::prefixDouble(item->promPrice().empty() ? item->price() : item->promPrice());
        if (m_selectedPostage)
            total += fnd::prefixDouble(m_selectedPostage->price());
        for (const auto& node : m_createTradeData->promInfo()) {
            auto button = asCheckButton(node);
            const auto* feature = button ? dynamic_cast<const ZMCreateTradeFeatureCheckButton*>(button->feature().get()) : nullptr;
            if (!feature)
                continue;
            // Only a change from the server's state moves the total. A button still as the server
            // sent it adds nothing, because its effect is taken to be in the price already.
            const bool serverCounted = feature->checked() == "checked";
            if (serverCounted && !button->selected())
                total -= feature->priceValue();
            else if (!serverCounted && button->selected() && !feature->price().empty())
                total += feature->priceValue();
        }
        return total;
    }
    if (!m_buildOrderResult)
        return 0;
    // Only extension and payment nodes at form level are added one by one; nodes inside trades,
    // orders and lines are not visited here.
    for (const auto& node : m_buildOrderResult->extInfo())
        total += node ? node->getPrice() : 0.0;
    for (const auto& node : m_buildOrderResult->payInfo())
        total += node ? node->getPrice() : 0.0;
    for (const auto& trade : m_buildOrderResult->tradeGroup())
        total += trade ? trade->totalPrice() : 0.0;
    return total;
}

std::string ZMOrderConfirmModel::lastItemId() const {
    if (m_createTradeData)
        return m_createTradeData->hidden()["itemId"].stringValue();
    if (!m_buildOrderResult || m_buildOrderResult->tradeGroup().empty())
        return {};
    // Looks only at the last line of the last order of the last trade. If one of these is missing
    // or null the result is empty; earlier entries are not tried.
    const auto& trade = m_buildOrderResult->tradeGroup().back();
    if (!trade || trade->orderGroup().empty() || !trade->orderGroup().back())
        return {};
    const auto& lines = trade->orderGroup().back()->itemCell();
    return lines.empty() || !lines.back() ? std::string() : lines.back()->itemId();
}

// --- submission and obtain ---

void ZMOrderResultModel::readResult(const rt::Ref<rt::Object>& request) {
    const fnd::Value& data = answerOf(request);
    // An answer that is not a dictionary is read as an empty one, so the result is built from a
    // dictionary in each case and does not keep the data of an earlier answer.
    m_createOrderResult = ZMModel::modelWithJSON<ZMCreateOrderResult>(data.isDictionary() ? data : fnd::Value::dictionary());
}

void ZMOrderResultModel::requestDidFinishLoad(rt::Ref<rt::Object> request) {
    readResult(request);
    ZMSDKRequestModel::requestDidFinishLoad(std::move(request));
}

// A failed answer is read as well, and before the base class handles the failure, so the result
// object belongs to this answer by then.
void ZMOrderResultModel::requestDidLoadFailed(rt::Ref<rt::Object> request) {
    readResult(request);
    ZMSDKRequestModel::requestDidLoadFailed(std::move(request));
}

rt::Ref<ZMOrderSubmitModel> ZMOrderSubmitModel::create(rt::Ref<ZMOrderConfirmModel> confirmModel) {
    auto model = ui::makeRef<ZMOrderSubmitModel>();
    model->m_confirmModel = std::move(confirmModel);
    return model;
}

void ZMOrderSubmitModel::load(ui::ModelCachePolicy, bool) { confirmBuy(); }

// Collects what the order request sends from the form as it stands. Hidden fields go in first and
// the trade info's extra properties last, so where a key occurs in both, the later value is the
// one that remains. Without a confirm model the result is empty.
fnd::Dictionary ZMOrderSubmitModel::submissionParameters() const {
    fnd::Dictionary parameters;
    if (!m_confirmModel)
        return parameters;
    ZMOrderConfirmModel& confirm = *m_confirmModel;
    auto addAll = [&parameters](const fnd::Value& entries) {
        for (const auto& [key, value] : entries.dictionaryValue())
            parameters.set(key, value);
    };
    const auto& oldData = confirm.createTradeData();
    const auto& nodeData = confirm.buildOrderResult();
    addAll(oldData ? oldData->hidden() : nodeData ? nodeData->tradeHidden() : fnd::Value());
    // Postage and address are added by hand only for the old format, the one that fills these
    // selections.
    if (oldData) {
        if (const auto& postage = confirm.selectedPostage())
            parameters.set("shipping", postage->shipping());
        if (const auto& entry = confirm.selectedAddressAndPostage(); entry && entry->address())
            parameters.set("addressId", entry->address()->deliverId());
    }
    parameters.set("ttid", RYX::wapTTID());

    std::vector<ZMCreateTradeNodes> lists;
    if (oldData) {
        lists = {oldData->promInfo(), oldData->virtualInfo(), oldData->payInfo(),
                 oldData->extInfo() ? oldData->extInfo()->ext() : ZMCreateTradeNodes{}};
    } else {
        lists = confirm.buildOrderNodesArray();
    }
    for (const auto& list : lists) {
        for (const auto& node : list) {
            // A node with nothing to submit returns no dictionary and is passed over; one node may
            // contribute several parameters.
            if (auto submitted = node ? node->dictionaryNeedToSubmit() : std::nullopt)
                addAll(fnd::Value(*submitted));
        }
    }

    std::string checkCode;
    std::string typed;
    if (oldData && oldData->extInfo()) {
        checkCode = oldData->extInfo()->checkCode();
        typed = oldData->extInfo()->checkCodeValue();
    } else if (nodeData) {
        checkCode = nodeData->checkCode();
        typed = nodeData->checkCodeValue();
    }
    // The server's own code only decides whether the parameter is wanted; the value sent is what
    // the user typed.
    if (!checkCode.empty() && !typed.empty())
        parameters.set("checkCode", typed);
    if (const auto& info = confirm.createTradeInfo())
        addAll(fnd::Value(info->extraProperties()));
    return parameters;
}

// Sends without checking anything, so checkIfAllParamsLegal has to be run beforehand.
void ZMOrderSubmitModel::confirmBuy() {
    const fnd::Dictionary parameters = submissionParameters();
    // Taken from the parameters actually being sent, not from the button, so it describes this
    // submission even if the form is changed afterwards.
    m_helpPay = parameters.contains(ZMOrderConfirmModel::kHelpPayKey);
    if (m_buyRequest)
        m_buyRequest->setDelegate(nullptr);
    m_buyRequest = KGWRequest::requestWithMethod(kApi);
    m_buyRequest->setUsePOST(true);
    for (const auto& [key, value] : parameters)
        m_buyRequest->addParamForKey(value, key);
    sendModelRequest(m_buyRequest);
}

// The order key has to be set before this call, since it is read here and sent as it is. As with
// submission, an earlier request loses its delegate first, leaving just the newest one to report
// back.
void ZMObtainOrderModel::load(ui::ModelCachePolicy, bool) {
    if (m_obtainRequest)
        m_obtainRequest->setDelegate(nullptr);
    m_obtainRequest = KGWRequest::requestWithMethod(kApi);
    m_obtainRequest->addParamForKey(m_orderKey, "orderKey");
    sendModelRequest(m_obtainRequest);
}

}  // namespace zm
