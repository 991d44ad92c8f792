// What the mini-campaign form's tests share: the form opened as the campaign transactions list opens it (in the
// modal container over a screen of a navigation controller), its rows found and filled as their own editing would
// fill them, a campaign picked through the picker its row pushes, a run waited for, the alert shown and the
// selected criteria read. A mixin over a fixture that has a ScreenWindow `screens`.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerViewController.h"
#include "ScreenForms.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "campaigns/CampaignAddEditViewController.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/Criterio.h"
#include "records/Campaign.h"
#include "records/RecordValues.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"

namespace minicampaigntest {

using Form = CampaignAddEditViewController;

// The list's part: the masters the form hands back.
struct Opener : CampaignAddEditViewControllerDelegate {
    std::vector<std::shared_ptr<CampaignTranMaster>> masters;
    void campaignAddEditViewControllerDidReturnWithCampaignTranMaster(
        ui::ViewController&, const std::shared_ptr<CampaignTranMaster>& master) override {
        masters.push_back(master);
    }
};

template <class Base>
class MiniCampaignForms : public Base {
protected:
    using Value = ns::Value;

    void settle() {
        for (int i = 0; i < 5; ++i) this->screens.pump();
        if (this->screens.window) this->screens.window->layoutIfNeeded();
    }
    // The form as the list opens it: in the modal container over a screen of a navigation controller.
    std::shared_ptr<Form> showForm(const char* skin = "ZV",
                                   const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        this->screens.openWindow(skin, form);
        root = ZOVViewController::create<ZOVViewController>();
        this->screens.showInWindow(ZOVNavigationController::createWithRoot(root));
        const ns::Class* cls = ns::Class::named(Form::kClassName);
        EXPECT_TRUE(cls);
        auto shown = cls ? std::dynamic_pointer_cast<Form>(cls->create()) : nullptr;
        EXPECT_TRUE(shown);
        if (!shown) return nullptr;
        shown->setCampaignAddEditDelegate(opener);
        TopContainerViewController::presentVC(shown, true, 2, root);
        EXPECT_TRUE(Base::pumpUntil([&] {
            return shown->isViewLoaded() && shown->view()->window() && !ZOVProgressHUD::isVisible();
        })) << "the form does not open";
        settle();
        return shown;
    }
    // The picker the campaign row opens, and the campaigns it offers.
    static std::set<std::string> offeredCampaigns(Form& form) {
        std::set<std::string> codes;
        ns::Error error;
        auto rows = form.campaignCriterio()->modelDataPicker()->getModelResultsArray(&error);
        EXPECT_TRUE(rows) << error.localizedDescription();
        for (const Value& row : rows.value_or(ns::Array{}))
            if (auto campaign = row.objectAs<Campaign>()) codes.insert(textOf(campaign->code()));
        return codes;
    }
    std::shared_ptr<CriteriaTableViewCell> rowOf(Form& form, const std::string& column) {
        const auto& criteria = *form.criteriaMutableArray();
        for (std::size_t i = 0; i < criteria.size(); ++i) {
            if (criteria[i]->columnName() != column) continue;
            auto table = form.criteriaTableView();
            const auto path = ns::IndexPath::forRow(static_cast<std::int64_t>(i), 0);
            table->scrollToRow(path, ui::TableViewScrollPosition::None, false);
            table->layoutIfNeeded();
            auto cell = std::dynamic_pointer_cast<CriteriaTableViewCell>(table->cellForRowAtIndexPath(path));
            if (!cell)
                ADD_FAILURE() << "no row " << i << " of " << criteria.size() << " in " << table->frame().size.width
                              << "x" << table->frame().size.height << " window " << (table->window() != nullptr);
            return cell;
        }
        return nullptr;
    }
    Criterio::Ptr criterion(Form& form, const std::string& column) {
        for (const auto& c : *form.criteriaMutableArray())
            if (c->columnName() == column) return c;
        return nullptr;
    }
    // Picks the campaign through the picker the campaign row pushes, as the picker's Done does.
    void pick(Form& form, const std::string& code) {
        auto cell = rowOf(form, "campaign");
        ASSERT_TRUE(cell);
        form.criteriaTableViewCellPushViewControllerWithCriterio(*cell, form.campaignCriterio());
        settle();
        auto picker =
            std::dynamic_pointer_cast<ModelDataPickerViewController>(form.navigationController()->topViewController());
        ASSERT_TRUE(picker) << "the campaign row opens the picker";
        auto campaign = Campaign::cachedCampaignWithCode(code);
        ASSERT_TRUE(campaign) << code;
        form.didModelDataPickerDoneButtonTappedWithSelectedItemsArray(*picker, ns::Array{Value(campaign)});
        form.navigationController()->popViewControllerAnimated(false);
        settle();
    }
    void clearCampaign(Form& form) {
        auto cell = rowOf(form, "campaign");
        ASSERT_TRUE(cell && cell->clearCriterioButton());
        auto button = cell->clearCriterioButton();
        ui::EventInjector::tap(*this->screens.window,
                               button->convertPointToView(button->bounds().center(), this->screens.window.get()));
        settle();
    }
    // Sets a value as the row's own editing would (the row reports the change to the form).
    void setValue(Form& form, const std::string& column, const Value& value) {
        auto cell = rowOf(form, column);
        ASSERT_TRUE(cell) << column;
        cell->criterio()->setValueObject(value);
        settle();
    }
    static Value day(const char* text) {
        return Value(GlobalFormatters::dbDateFormatter()->dateFromString(text).value());
    }
    void run(Form& form) {
        form.didDoneButtonTapped(nullptr);
        EXPECT_TRUE(Base::pumpUntil([&] { return !form.isRunning(); })) << "the run does not end";
        settle();
    }
    std::shared_ptr<ui::AlertController> shownAlert() const {
        auto top = this->screens.window ? this->screens.window->rootViewController() : nullptr;
        while (top && top->presentedViewController()) top = top->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(top);
    }
    void dismissAlert() {
        if (auto alert = shownAlert()) alert->presentingViewController()->dismissViewControllerAnimated(false, nullptr);
        settle();
    }
    std::map<std::string, std::string> selected(Form& form) {
        std::map<std::string, std::string> out;
        for (const auto& [column, c] : form.selectedCriteriaMutableDictionary()) out[column] = c->value();
        return out;
    }

    std::shared_ptr<ZOVViewController> root;
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

}  // namespace minicampaigntest
