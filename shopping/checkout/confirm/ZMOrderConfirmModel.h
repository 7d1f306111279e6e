#pragma once
// The order confirmation's models over the gateway: the build of the order form for a cart selection or a
// buy-now item ("kgw.trade.buildOrder"), its submission ("kgw.trade.createOrder", POST) and the fetch of an
// order still being made ("kgw.trade.obtainOrder"). The screen hears of them as model delegates.
//
// The build answer comes in one of two formats, told apart by "iType": "1" is the node format
// (KGWBuildOrderResult), anything else the old format (ZMCreateTradeData); the checks, totals and the
// submission follow the format of the last answer. Nodes are told apart by their exact kind.
//
// Main thread only.

#include "core/ZMSDKRequestModel.h"
#include "models/ZMCreateTradeNodeType.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class KGWBuildOrderRequest;
class KGWBuildOrderResult;
class KGWRequest;
class ZMAddressAndPostageModel;
class ZMCreateOrderInvalidNodeInfo;
class ZMCreateOrderResult;
class ZMCreateTradeData;
class ZMCreateTradeInfo;
class ZMKgwPostageModel;

using ZMCheckButtons = std::vector<rt::Ref<ZMCreateTradeNodeTypeCheckButton>>;

class ZMOrderConfirmModel : public ZMSDKRequestModel {
public:
    friend struct ui::Access;
    static constexpr std::int32_t kNodeFormat = 1;
    static constexpr std::int32_t kOldFormat = 0;
    static constexpr const char* kSecurityPayKey = "securityPay";
    static constexpr const char* kHelpPayKey = "helpPay";

    // initWithCreateOrderData:
    static rt::Ref<ZMOrderConfirmModel> create(rt::Ref<ZMCreateTradeInfo> info);

    // Sends the build request unless one is under way; both arguments are ignored.
    void load(ui::ModelCachePolicy policy, bool more) override;
    void requestDidFinishLoad(rt::Ref<rt::Object> request) override;
    // Builds the answer models from "realData" by resultType.
    void createDataWith(const fnd::Value& realData);

    // Whether the form may be submitted; on no, invalidInfo tells why.
    bool checkIfAllParamsLegal();
    // Switches a check button; switching one on switches off the others of its group.
    void checkButtonNode(const rt::Ref<ZMCreateTradeNodeTypeCheckButton>& node, bool selected);
    // Asks the next build for another delivery address.
    void setSelectedAddressId(const std::string& deliveryId);

    std::int32_t auctionQuantity() const;
    double totalPrice() const;
    // Every price and total the form shows is one a real order can have (0 to 100 million yuan); an
    // answer with any other is refused as a failed build.
    bool amountsAreReal() const;
    std::string lastItemId() const;

    // --- the steps ---
    void createGroupNode();
    bool checkIfNodeInGroup(const ZMCreateTradeNodeTypeCheckButton& node) const;
    void checkPayInfoGroup(const ZMCreateTradeNodeTypeCheckButton& node);
    // Old format: the nodes every node of the four lists names for checking, in order.
    ZMCreateTradeNodes nodesNeedToCheck() const;
    // The first node of the list whose key is the given one.
    static rt::Ref<ZMCreateTradeNodeType> nodeForKey(const std::string& key, const ZMCreateTradeNodes& nodes);
    bool checkCompareNodes(const ZMCreateTradeNodes& nodes);
    void setSorvanAndHelpPayButtonFromArray(const ZMCreateTradeNodes& nodes);
    // Node format: payInfo, extInfo, then per trade its extInfo and per order its extInfo followed by its
    // lines' extInfo; empty lists skipped. Built once per answer.
    const std::vector<ZMCreateTradeNodes>& buildOrderNodesArray();
    // Old format: promInfo, payInfo, extInfo.ext, virtualInfo; empty lists skipped.
    std::vector<ZMCreateTradeNodes> oldFormatNodeLists() const;

    // --- state ---
    const rt::Ref<ZMCreateTradeInfo>& createTradeInfo() const { return m_createTradeInfo; }
    std::int32_t resultType() const { return m_resultType; }
    const rt::Ref<ZMCreateTradeData>& createTradeData() const { return m_createTradeData; }
    const rt::Ref<KGWBuildOrderResult>& buildOrderResult() const { return m_buildOrderResult; }
    const rt::Ref<ZMAddressAndPostageModel>& selectedAddressAndPostage() const { return m_selectedAddressAndPostage; }
    void setSelectedAddressAndPostage(rt::Ref<ZMAddressAndPostageModel> entry) { m_selectedAddressAndPostage = std::move(entry); }
    const rt::Ref<ZMKgwPostageModel>& selectedPostage() const { return m_selectedPostage; }
    void setSelectedPostage(rt::Ref<ZMKgwPostageModel> postage) { m_selectedPostage = std::move(postage); }
    const std::map<std::string, ZMCheckButtons>& groupNode() const { return m_groupNode; }
    const rt::Ref<ZMCreateTradeNodeTypeCheckButton>& sorvanCheckButton() const { return m_sorvanCheckButton; }
    const rt::Ref<ZMCreateTradeNodeTypeCheckButton>& helpPayCheckButton() const { return m_helpPayCheckButton; }
    const rt::Ref<ZMCreateOrderInvalidNodeInfo>& invalidInfo() const { return m_invalidInfo; }
    const rt::Ref<KGWBuildOrderRequest>& buildOrderRequest() const { return m_buildOrderRequest; }

protected:
    ZMOrderConfirmModel() = default;

private:
    bool checkOldDataLegal();
    bool checkNewDataLegal();
    // The first refusal of the nodes' own checks, over the lists in order.
    bool checkNodesLegal(const std::vector<ZMCreateTradeNodes>& lists);

    rt::Ref<ZMCreateTradeInfo> m_createTradeInfo;
    std::int32_t m_resultType = kOldFormat;
    rt::Ref<ZMCreateTradeData> m_createTradeData;
    rt::Ref<KGWBuildOrderResult> m_buildOrderResult;
    rt::Ref<ZMAddressAndPostageModel> m_selectedAddressAndPostage;
    rt::Ref<ZMKgwPostageModel> m_selectedPostage;
    std::map<std::string, ZMCheckButtons> m_groupNode;
    std::optional<std::vector<ZMCreateTradeNodes>> m_buildOrderNodesArray;
    rt::Ref<ZMCreateTradeNodeTypeCheckButton> m_sorvanCheckButton;
    rt::Ref<ZMCreateTradeNodeTypeCheckButton> m_helpPayCheckButton;
    rt::Ref<ZMCreateOrderInvalidNodeInfo> m_invalidInfo;
    rt::Ref<KGWBuildOrderRequest> m_buildOrderRequest;
};

// Reads "createOrderResult" from the answer's "data" on finish and on failure alike (a failing answer
// still carries "time" and "orderKey"), then hands on.
class ZMOrderResultModel : public ZMSDKRequestModel {
public:
    friend struct ui::Access;
    const rt::Ref<ZMCreateOrderResult>& createOrderResult() const { return m_createOrderResult; }

    void requestDidFinishLoad(rt::Ref<rt::Object> request) override;
    void requestDidLoadFailed(rt::Ref<rt::Object> request) override;

protected:
    ZMOrderResultModel() = default;

private:
    void readResult(const rt::Ref<rt::Object>& request);

    rt::Ref<ZMCreateOrderResult> m_createOrderResult;
};

// "kgw.trade.createOrder": the confirmed form as data parameters, by POST.
class ZMOrderSubmitModel : public ZMOrderResultModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "kgw.trade.createOrder";

    // initWithConfirmModel:
    static rt::Ref<ZMOrderSubmitModel> create(rt::Ref<ZMOrderConfirmModel> confirmModel);

    void load(ui::ModelCachePolicy policy, bool more) override;
    // Builds the submission (submissionParameters) and posts it; a new one replaces the previous request.
    void confirmBuy();
    // In this order, a later entry replacing an earlier one: the hidden entries, the postage and address
    // (old format), "ttid", every node's submission, the typed check code, the trade info's extra entries.
    fnd::Dictionary submissionParameters() const;

    // Whether the last submission carried "helpPay".
    bool helpPay() const { return m_helpPay; }
    const rt::Ref<ZMOrderConfirmModel>& confirmModel() const { return m_confirmModel; }
    const rt::Ref<KGWRequest>& buyRequest() const { return m_buyRequest; }

protected:
    ZMOrderSubmitModel() = default;

private:
    rt::Ref<ZMOrderConfirmModel> m_confirmModel;
    rt::Ref<KGWRequest> m_buyRequest;
    bool m_helpPay = false;
};

// "kgw.trade.obtainOrder": the order of a key the submission answered while the order was being made.
class ZMObtainOrderModel : public ZMOrderResultModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "kgw.trade.obtainOrder";
    static rt::Ref<ZMObtainOrderModel> create() { return ui::makeRef<ZMObtainOrderModel>(); }

    void load(ui::ModelCachePolicy policy, bool more) override;
    const std::string& orderKey() const { return m_orderKey; }
    void setOrderKey(std::string key) { m_orderKey = std::move(key); }
    const rt::Ref<KGWRequest>& obtainRequest() const { return m_obtainRequest; }

protected:
    ZMObtainOrderModel() = default;

private:
    std::string m_orderKey;
    rt::Ref<KGWRequest> m_obtainRequest;
};

namespace confirm {
// Registers the classes above and the confirmation's screens (and the models' and core's), and the route
// "addressSelect" of the address chooser (ConfirmClasses.cpp).
void registerClasses();
}  // namespace confirm

}  // namespace zm
