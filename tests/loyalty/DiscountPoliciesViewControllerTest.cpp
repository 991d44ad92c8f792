// The discount policies screen: its sections, locked rows and batch rows; the period (values valid now, a custom
// period); deleting a value or its whole batch, and answering No; the picker (only editable policies, Next); a
// database failure while fetching shown as an alert; and the screen, the picker and the value form drawn in both
// skins on a phone and a tablet and held to the screen audit.
#include <gtest/gtest.h>

#include "DataPicker/NumPadViewController.h"
#include "DiscountPoliciesTestSupport.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/Globals.h"
#include "Menu/ActionMenuButton.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "loyalty/DiscPolicyDataEditViewController.h"
#include "loyalty/DiscountPoliciesAddViewController.h"
#include "loyalty/DiscountPoliciesHeaderReusableView.h"
#include "loyalty/DiscountPoliciesTableViewCell.h"
#include "loyalty/DiscountPoliciesViewController.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/Color.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace loyaltytest;
using ns::Value;

class DiscountPoliciesScreenTest : public DiscountPoliciesTest {
protected:
    void SetUp() override {
        DiscountPoliciesTest::SetUp();
        documentstest::useScreenResources();
        testsupport::selectLanguage("en");
    }
    void TearDown() override {
        screens.TearDown();
        DiscountPoliciesTest::TearDown();
    }

    std::shared_ptr<DiscountPoliciesViewController> show(
        const char* skin = "ZV", const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        screens.openWindow(skin, form);
        auto screen = ZOVViewController::newFromXib<DiscountPoliciesViewController>();
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        root = ZOVNavigationController::createWithRoot(screen);
        screens.showInWindow(root);
        settle();
        return screen;
    }
    void settle() {
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    std::shared_ptr<ui::AlertController> shownAlert() const {
        auto shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(shown);
    }
    // The shown list: per section its policy code and the dim1 values of its rows.
    static std::vector<std::string> listed(DiscountPoliciesViewController& screen) {
        std::vector<std::string> lines;
        for (const auto& policy : screen.scenariosArray()) {
            std::string line = textOf(policy->code()) + ":";
            auto found = screen.discPoliciesMutableDictionary().find(textOf(policy->code()));
            if (found != screen.discPoliciesMutableDictionary().end())
                for (const auto& row : found->second) line += " " + textOf(row->dim1());
            lines.push_back(line);
        }
        return lines;
    }
    std::shared_ptr<DiscountPoliciesTableViewCell> cellAt(DiscountPoliciesViewController& screen, std::int64_t section,
                                                          std::int64_t row) {
        auto table = screen.discountsTableView();
        return table ? std::dynamic_pointer_cast<DiscountPoliciesTableViewCell>(
                           table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, section)))
                     : nullptr;
    }
    static std::int64_t sectionOf(DiscountPoliciesViewController& screen, const std::string& code) {
        for (std::size_t i = 0; i < screen.scenariosArray().size(); ++i)
            if (textOf(screen.scenariosArray()[i]->code()) == code) return static_cast<std::int64_t>(i);
        return -1;
    }
    static int count(const std::string& sql) { return static_cast<int>(apptest::rawScalar(sql)); }

    testsupport::ScreenWindow screens{"loyalty"};
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(DiscountPoliciesScreenTest, ListsThePoliciesOfTheScenarioWithLockedRowsAndBatches) {
    savedBatch("PB", {"A", "B", "C"}, 10, 1, 31);
    savedValue("PB", "D", "", 5, 1, 31);
    savedValue("PL", "A", "", 7, 1, 31);
    auto screen = show();
    ASSERT_TRUE(screen);
    EXPECT_EQ(listed(*screen), (std::vector<std::string>{"PB: A D", "PL: A", "PSB:"}));
    auto table = screen->discountsTableView();
    const auto pb = sectionOf(*screen, "PB");
    const auto pl = sectionOf(*screen, "PL");
    const auto psb = sectionOf(*screen, "PSB");
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*table, pb), 33);
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*table, psb), 0);

    auto batchRow = cellAt(*screen, pb, 0);
    auto locked = cellAt(*screen, pl, 0);
    ASSERT_TRUE(batchRow && locked);
    EXPECT_FALSE(batchRow->isLocked());
    EXPECT_NE(batchRow->descriptionDataLabel()->text().find("and more"), std::string::npos);
    EXPECT_EQ(batchRow->actionButton()->alpha(), 1);
    EXPECT_TRUE(locked->isLocked());
    EXPECT_FALSE(locked->isUserInteractionEnabled());
    EXPECT_EQ(locked->actionButton()->alpha(), 0);
    auto header = std::dynamic_pointer_cast<DiscountPoliciesHeaderReusableView>(
        screen->tableViewViewForHeaderInSection(*table, pl));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->discPolicyTitleLabel()->text(), "LOCKED POLICY");
    EXPECT_EQ(header->lockImageView()->alpha(), 1);
    // Only editable policies are offered for a new value.
    std::vector<std::string> offered;
    for (const auto& policy : screen->editablePolicies()) offered.push_back(textOf(policy->code()));
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"PB", "PSB"}));
}

TEST_F(DiscountPoliciesScreenTest, TheValueAndDescriptionTexts) {
    const auto percentage = DiscPolicy::cachedDiscPolicy("PB");
    const auto amount = DiscPolicy::cachedDiscPolicy("PSB");
    DiscPolicyData row;
    row.setValue(Value(12.5));
    std::string mark;
    EXPECT_EQ(DiscountPoliciesTableViewCell::valueText(percentage.get(), row, &mark).back(), '%');
    EXPECT_EQ(mark, "%");
    const std::string price = DiscountPoliciesTableViewCell::valueText(amount.get(), row, &mark);
    EXPECT_NE(price.find(mark + "50"), std::string::npos) << price;

    const struct {
        const char* dim1descr;
        const char* dim2descr;
        bool tablet;
        std::string shown;
    } cases[] = {
        {"Alpha", nullptr, true, "Alpha"},
        {"Alpha", "Beta", true, "Alpha\nBeta"},
        {"123456789012345678901234567890123456789012345678901234567890", nullptr, false,
         "12345678901234567890123456789012345678901234567890"},
        {"Main store", "A second line that is longer than twenty-five", false, "Main store\nA second line "},
    };
    for (const auto& c : cases) {
        DiscPolicyData shown;
        shown.setDim1descr(Value(c.dim1descr));
        if (c.dim2descr) shown.setDim2descr(Value(c.dim2descr));
        EXPECT_EQ(DiscountPoliciesTableViewCell::descriptionText(percentage.get(), shown, c.tablet), c.shown);
    }
}

TEST_F(DiscountPoliciesScreenTest, ThePeriodChoosesTheValuesListed) {
    savedValue("PB", "A", "", 10, 1, 31);  // valid now (the 5th)
    savedValue("PB", "B", "", 10, 5, 20);
    savedValue("PB", "C", "", 10, 11, 20);
    auto screen = show();
    ASSERT_TRUE(screen);
    EXPECT_EQ(listed(*screen).front(), "PB: A B");
    auto custom = SelectPeriodObject::getPeriodPickerObjectForType(SelectPeriodObject::kCustomPeriod);
    custom->applyCustomValuesFromDate(dateOf(day(1)), dateOf(day(10, "23:59:59")));
    screen->setSelectPeriodObject(custom);
    EXPECT_EQ(listed(*screen).front(), "PB: A B");
    custom = SelectPeriodObject::getPeriodPickerObjectForType(SelectPeriodObject::kCustomPeriod);
    custom->applyCustomValuesFromDate(dateOf(day(12)), dateOf(day(13, "23:59:59")));
    screen->setSelectPeriodObject(custom);
    EXPECT_EQ(listed(*screen).front(), "PB: A B C");
}

TEST_F(DiscountPoliciesScreenTest, DeletingOneValueOfABatchCancelsTheWholeBatchInOneSave) {
    auto batch = savedBatch("PB", {"A", "B", "C", "D", "E"}, 10, 1, 31);
    auto alone = savedValue("PB", "F", "", 10, 1, 31);
    auto screen = show();
    ASSERT_TRUE(screen);
    EXPECT_EQ(listed(*screen).front(), "PB: A F");
    const int updatesBefore = count("SELECT count(*) FROM disc_policy_data_log WHERE log_action = 'UPDATE'");

    // No changes nothing.
    screen->alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        nullptr, DiscountPoliciesViewController::kDeleteTitle, nullptr, 4, batch[2], 0);
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data WHERE iscancelrow = 1"), 0);

    // Yes on one value of the batch cancels all five, each with its change-log row.
    screen->alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        nullptr, DiscountPoliciesViewController::kDeleteTitle, nullptr, 3, batch[2], 0);
    settle();
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data WHERE iscancelrow = 1"), 5);
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data_log WHERE log_action = 'UPDATE'") - updatesBefore, 5);
    EXPECT_EQ(listed(*screen).front(), "PB: F");

    // A value without a batch is cancelled alone.
    EXPECT_TRUE(screen->deleteDiscPolicyData(alone));
    settle();
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data WHERE iscancelrow = 1"), 6);
    EXPECT_EQ(listed(*screen).front(), "PB:");
}

TEST_F(DiscountPoliciesScreenTest, TheRowMenuAsksBeforeDeleting) {
    savedValue("PB", "A", "", 10, 1, 31);
    auto screen = show();
    ASSERT_TRUE(screen);
    auto cell = cellAt(*screen, sectionOf(*screen, "PB"), 0);
    ASSERT_TRUE(cell && cell->actionButton());
    screen->actionMenuButtonDidSelectActionMenuCode(*cell->actionButton(), ActionMenuButton::kActionDelete);
    settle();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message().value_or(""),
              "Delete this discount? A value entered together with others is deleted with all of them.");
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data WHERE iscancelrow = 1"), 0);
}

TEST_F(DiscountPoliciesScreenTest, ADatabaseFailureWhileFetchingIsShownAndTheListStays) {
    savedValue("PB", "A", "", 10, 1, 31);
    auto screen = show();
    ASSERT_TRUE(screen);
    const auto before = listed(*screen);
    apptest::rawExecute("DROP TABLE disc_policy_data");
    EXPECT_NO_THROW(screen->fetchDiscPoliciesData(nullptr));
    auto row = std::make_shared<DiscPolicyData>();
    row->setCode(Value("PB"));
    EXPECT_NO_THROW(screen->fetchDiscPoliciesData(row));
    settle();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->message().value_or("").empty());
    EXPECT_EQ(listed(*screen), before);
}

TEST_F(DiscountPoliciesScreenTest, ThePickerOffersEditablePoliciesAndNextOpensANewValue) {
    savedValue("PB", "A", "", 10, 1, 31);
    auto screen = show();
    ASSERT_TRUE(screen);
    screen->didAddDiscountButtonTapped(nullptr);
    settle();
    auto picker = screen->presentedAddViewController();
    ASSERT_TRUE(picker);
    std::vector<std::string> offered;
    for (const Value& entry : picker->modelResultsMutableArray())
        if (auto policy = entry.objectAs<DiscPolicy>()) offered.push_back(textOf(policy->code()));
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"PB", "PSB"}));
    EXPECT_FALSE(picker->isNextEnabled());
    picker->didSelectObjectAtIndexPath(ns::IndexPath::forRow(0, 0), false);
    EXPECT_TRUE(picker->isNextEnabled());
    picker->didDoneButtonTapped(nullptr);
    settle();
    auto form = picker->pushedEditViewController();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->discPolicyData());
    EXPECT_TRUE(form->discPolicyData()->value().isNull());
    EXPECT_EQ(
        GlobalFormatters::dbDateTimeFormatter()->stringFromDate(form->discPolicyData()->fdateactive().dateValue()),
        day(5));
}

TEST_F(DiscountPoliciesScreenTest, NextShowsADatabaseFailureInsteadOfOpeningTheForm) {
    auto screen = show();
    ASSERT_TRUE(screen);
    screen->didAddDiscountButtonTapped(nullptr);
    settle();
    auto picker = screen->presentedAddViewController();
    ASSERT_TRUE(picker);
    picker->didSelectObjectAtIndexPath(ns::IndexPath::forRow(0, 0), false);
    apptest::rawExecute("DROP TABLE disc_policy_data");
    EXPECT_NO_THROW(picker->didDoneButtonTapped(nullptr));
    settle();
    EXPECT_FALSE(picker->pushedEditViewController());
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error");
}

// The value form on a tablet: each caption stands level with its value, whether the row shows its value in a text
// field (the value) or in a text view (the period and the brands, rows that may grow); and a key that would take a
// percentage above 100 is refused with its reason, the value staying the one typed before it (1, 5, 0 keeps 15).
TEST_F(DiscountPoliciesScreenTest, TheValueFormsCaptionsStandBesideTheirValuesAndItsMaximumIsKept) {
    savedBatch("PB", {"A", "B", "C"}, 12.5, 1, 31);
    auto screen = show("ZV", testsupport::kScreenForms[1]);
    ASSERT_TRUE(screen);
    auto form = ZOVViewController::newFromXib<DiscPolicyDataEditViewController>();
    form->setDiscPolicyData(screen->discPoliciesMutableDictionary().at("PB").front());
    TopContainerViewController::presentVC(form, true, 2, screen);
    ns::RunLoop::main().runUntil(
        [&] {
            ui::EventInjector::wait(0.1);
            return form->isViewControllerVisible();
        },
        10);
    settle();
    auto rowOf = [&](const char* column) -> std::shared_ptr<EditTableViewCell> {
        auto item = form->getItemForColumn(column);
        auto table = form->getActiveEditTableView();
        if (!item || !table) return nullptr;
        for (const auto& visible : table->visibleCells())
            if (auto edit = std::dynamic_pointer_cast<EditTableViewCell>(visible);
                edit && edit->editTableViewItem() == item)
                return edit;
        return nullptr;
    };
    auto inWindow = [&](const ui::ViewPtr& view) { return view->convertRectToView(view->bounds(), nullptr); };
    for (const char* column : {"selectedPeriod", "dim1", "value"}) {
        SCOPED_TRACE(column);
        auto row = rowOf(column);
        ASSERT_TRUE(row);
        ui::ViewPtr control = row->editTextField() && row->editTextField()->superview()
                                  ? std::static_pointer_cast<ui::View>(row->editTextField())
                                  : std::static_pointer_cast<ui::View>(row->editTextView());
        ASSERT_TRUE(control && row->titleLabel());
        EXPECT_NEAR(inWindow(row->titleLabel()).midY(), inWindow(control).midY(), 2.0)
            << row->titleLabel()->text() << " beside " << inWindow(control).midY();
    }

    // The percentage's keypad: 1, 5 and 0.
    auto value = rowOf("value");
    ASSERT_TRUE(value && value->editTextField());
    const ui::Rect field = inWindow(value->editTextField());
    ui::EventInjector::tap(*screens.window, ui::Point(field.midX(), field.midY()));
    settle();
    auto item = form->getItemForColumn("value");
    auto keypad = item->numPadViewController();
    ASSERT_TRUE(keypad);
    for (const char* key : {"1", "5"}) ASSERT_TRUE(keypad->typeHardwareKey(key)) << key;
    settle();
    EXPECT_EQ(value->editTextField()->text(), "15.00");
    ASSERT_TRUE(keypad->typeHardwareKey("0"));
    settle();
    EXPECT_EQ(value->editTextField()->text(), "15.00") << "the value typed before the refused key";
    EXPECT_DOUBLE_EQ(item->getColumnValue().doubleValue(), 15);
    EXPECT_EQ(value->alertLabel()->text(), "The value is above the maximum.");
    EXPECT_DOUBLE_EQ(value->alertView()->alpha(), 1) << "the reason is shown in place of the caption";
}

// A change of skin and language while the list is shown: the rows already filled (shown, and kept for reuse) take
// the new skin's colours, the value's included, and the new language's captions, without being filled again; the
// switched list passes the audit.
TEST_F(DiscountPoliciesScreenTest, ShownRowsTakeANewSkinAndLanguage) {
    savedValue("PB", "D", "", 5, 1, 31);
    savedValue("PL", "A", "", 7, 1, 31);
    auto valueColor = [](DiscountPoliciesTableViewCell& cell) {
        return cell.discountDataLabel()->attributedText().attributeAtIndex(ui::kForegroundColorAttributeName, 0);
    };
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        testsupport::selectLanguage("en");
        ns::NotificationCenter::defaultCenter().post(UpdateLanguageNotif);
        auto screen = show("ZV", form);
        ASSERT_TRUE(screen);
        auto editable = cellAt(*screen, sectionOf(*screen, "PB"), 0);
        auto locked = cellAt(*screen, sectionOf(*screen, "PL"), 0);
        ASSERT_TRUE(editable && locked);
        const auto lightValue = valueColor(*editable);
        ASSERT_FALSE(lightValue.isNull());
        // The tablet shows the period under its captions; the phone shows it without them.
        const bool captions = form.idiom == ui::UserInterfaceIdiom::Pad;
        ASSERT_EQ(editable->fromDateTimeTitleLabel() != nullptr, captions);
        if (captions) {
            EXPECT_EQ(editable->fromDateTimeTitleLabel()->text(), "From");
        }

        // As the settings screen switches them: the stored choice, then the announcement.
        ns::UserDefaults::standard().setObject(Value("ZVDark"), "skin");
        ns::NotificationCenter::defaultCenter().post(UpdateSkinNotif);
        testsupport::selectLanguage("el");
        ns::NotificationCenter::defaultCenter().post(UpdateLanguageNotif);
        settle();

        const auto darkValue = UIColorSkin::colorThemeName("discValueLabelTextColor", kColorCategoryFont);
        ASSERT_TRUE(darkValue);
        ASSERT_FALSE(ui::colorsEqual(lightValue.objectAs<ui::Color>(), darkValue)) << "the skins differ here";
        for (const auto& cell : {editable, locked}) {
            EXPECT_TRUE(ui::colorsEqual(valueColor(*cell).objectAs<ui::Color>(), darkValue));
            if (!captions) continue;
            EXPECT_EQ(cell->fromDateTimeTitleLabel()->text(), "Από");
            EXPECT_EQ(cell->toDateTimeTitleLabel()->text(), "Έως");
        }
        const std::string name = std::string("switched-") + form.name + "-discounts";
        auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
    screens.writeFindings();
}

TEST_F(DiscountPoliciesScreenTest, TheScreensPassTheAuditInBothSkinsOnPhoneAndTablet) {
    savedBatch("PB", {"A", "B", "C"}, 12.5, 1, 31);
    savedValue("PB", "D", "", 5, 1, 31);
    savedValue("PSB", "S1", "A", 1250, 1, 31);
    savedValue("PL", "A", "", 7, 1, 31);
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-discounts";
            auto screen = show(skin, form);
            ASSERT_TRUE(screen);
            auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();

            screen->didAddDiscountButtonTapped(nullptr);
            settle();
            auto picker = screen->presentedAddViewController();
            ASSERT_TRUE(picker);
            picker->didSelectObjectAtIndexPath(ns::IndexPath::forRow(0, 0), false);
            settle();
            report = screens.shoot(name + "-picker");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            picker->dismissViewControllerAnimated(false, nullptr);
            if (auto presented = screen->presentedViewController())
                presented->dismissViewControllerAnimated(false, nullptr);
            settle();

            // The value form of the batch, presented as the row's Edit presents it.
            auto valueForm = ZOVViewController::newFromXib<DiscPolicyDataEditViewController>();
            valueForm->setDiscPolicyData(screen->discPoliciesMutableDictionary().at("PB").front());
            TopContainerViewController::presentVC(valueForm, true, 2, screen);
            ns::RunLoop::main().runUntil(
                [&] {
                    ui::EventInjector::wait(0.1);
                    return valueForm->isViewControllerVisible();
                },
                10);
            settle();
            report = screens.shoot(name + "-form");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
