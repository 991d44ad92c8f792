// What the campaign transactions list and the customers screens of a transaction (tablets and phones) say to each
// other, and what the list and the mini-campaign form say:
//
//   - CampaignTranDetailViewControllerDelegate: the customers screen was closed (it hands back the master), or the
//     master has no customer rows for the user's clubs (the list searches again when it next appears);
//   - CampaignTranDetailScreen: what the list needs of a customers screen it made by class name: the controller the
//     screen made (CampaignTranObject), its delegate, whether the same master was opened again and whether the
//     campaign's captions must be renewed;
//   - CampaignAddEditViewControllerDelegate: the mini-campaign form made a new transaction; CampaignAddEditScreen:
//     what the list needs of the form it made by class name (its delegate).
//
// Threads: main thread only.
#pragma once

#include <memory>

class CampaignTranMaster;
class CampaignTranObject;
namespace ui {
class ViewController;
}

class CampaignTranDetailViewControllerDelegate {
public:
    virtual ~CampaignTranDetailViewControllerDelegate() = default;
    virtual void campaignTranDetailViewControllerDidReturnWithCampaignTranMasterCode(
        ui::ViewController& /*screen*/, const std::shared_ptr<CampaignTranMaster>& /*master*/) {}
    virtual void campaignTranDetailViewControllerShouldReloadCampaignTranMasterTable(ui::ViewController& /*screen*/) {}
};

class CampaignTranDetailScreen {
public:
    virtual ~CampaignTranDetailScreen() = default;
    // The controller the screen made for itself ("campaignTranDetailObject"), or null.
    virtual std::shared_ptr<CampaignTranObject> campaignTranDetailObject() = 0;
    virtual void setCampaignTranDetailDelegate(const std::shared_ptr<CampaignTranDetailViewControllerDelegate>& d) = 0;
    virtual void setIsSameCampaign(bool same) = 0;
    virtual void setShouldChangeTranslations(bool change) = 0;
};

class CampaignAddEditViewControllerDelegate {
public:
    virtual ~CampaignAddEditViewControllerDelegate() = default;
    virtual void campaignAddEditViewControllerDidReturnWithCampaignTranMaster(
        ui::ViewController& /*form*/, const std::shared_ptr<CampaignTranMaster>& /*master*/) {}
};

class CampaignAddEditScreen {
public:
    virtual ~CampaignAddEditScreen() = default;
    virtual void setCampaignAddEditDelegate(const std::shared_ptr<CampaignAddEditViewControllerDelegate>& d) = 0;
};
