// CampaignTranTableViewCellDelegate: what a campaign-call row (a campaign transaction, its repeated call or one of
// the customer's other campaigns as a sub-row) tells its host: a panel button chosen, and a customer to open. Both
// operations are optional: a row calls one only when its delegate answers it (answersCampaignTranTableViewCell).
// CampaignTranCustomerRow is the side of such a row that a host uses once it has downloaded the customer the row
// asked for.
//
//     class Host : public ZOVViewController, public CampaignTranTableViewCellDelegate {
//         bool answersCampaignTranTableViewCell(CampaignTranOperation op) const override {
//             return op == CampaignTranOperation::OpenCustomer;
//         }
//         void zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(ZOVTableViewCell& row,
//                                                                              const std::string& code) override;
//     };
//     if (delegate->answersCampaignTranTableViewCell(CampaignTranOperation::OpenCustomer))
//         delegate->zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(*row, code);
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>

class Customer;
class ZOVTableViewCell;

enum class CampaignTranOperation {
    // campaignTranTableViewCellDidSelectButtonString
    SelectButtonString,
    // zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode
    OpenCustomer,
};

class CampaignTranTableViewCellDelegate {
public:
    virtual ~CampaignTranTableViewCellDelegate() = default;

    // Whether the delegate answers the operation; none by default.
    virtual bool answersCampaignTranTableViewCell(CampaignTranOperation /*operation*/) const { return false; }
    // A panel button of the row was chosen: "MoreInfo", "History", or empty when none is chosen any more.
    virtual void campaignTranTableViewCellDidSelectButtonString(ZOVTableViewCell& /*row*/,
                                                                const std::string& /*buttonString*/) {}
    // The row asks to open the customer of that code (neither empty nor the default customer's).
    virtual void zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(ZOVTableViewCell& /*row*/,
                                                                                 const std::string& /*code*/) {}
};

// A campaign-call row that can show a customer downloaded for it.
class CampaignTranCustomerRow {
public:
    virtual ~CampaignTranCustomerRow() = default;
    // Shows the customer's newer data in the row.
    virtual void refreshWithCustomer(const std::shared_ptr<Customer>& customer) = 0;
};
