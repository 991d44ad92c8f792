// The section header of edit forms: built from its registered nib, showing a header item's title in capitals with
// its open state, toggled by taps as a person makes them, and drawn in both skins at phone and tablet size into
// build/screens/base-edit/ (findings of the screen audit in a findings file per test beside the pictures).
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "EditTableViewController/EditTableViewHeader.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/NotificationCenter.h"
#include "ui/Color.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;
using Item = EditTableViewItem;

// The form's part: remembers the selected header and closes the one selected before, as the form does.
class RecordingForm : public EditTableViewHeaderDelegate {
public:
    std::vector<EditTableViewHeader*> selected;
    std::vector<EditTableViewHeader*> editTapped;
    std::weak_ptr<ui::View> last;

    void editTableViewHeaderDidSelected(EditTableViewHeader& header) override {
        auto previous = std::dynamic_pointer_cast<EditTableViewHeader>(last.lock());
        if (previous && previous.get() != &header) previous->setIsOpened(false);
        last = std::static_pointer_cast<ui::View>(header.shared_from_this());
        selected.push_back(&header);
    }
    void didEditTableViewHeaderOpenEditButtonTapped(EditTableViewHeader& header) override {
        editTapped.push_back(&header);
    }
};

// A header item of a section.
std::shared_ptr<Item> headerItem(const std::string& title, bool opened, bool displayOnly, double widthRatio) {
    auto item = std::make_shared<Item>();
    item->setItemType(Item::kItemTypeHeader);
    item->setTitle(title);
    item->setIsOpened(opened);
    item->setIsDisplayOnly(displayOnly);
    item->setItemWidthRatio(widthRatio);
    return item;
}

// A screen with a column of section headers under the safe area's top.
class HeadersScreen : public ZOVViewController {
public:
    std::vector<std::shared_ptr<EditTableViewHeader>> headers;

    void place(const std::shared_ptr<EditTableViewHeader>& header) {
        const auto root = view();
        header->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(header);
        header->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor())->setActive(true);
        header->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor())->setActive(true);
        header->heightAnchor().constraintEqualToConstant(EditHeaderHeight)->setActive(true);
        const auto& above = headers.empty() ? root->safeAreaLayoutGuide()->topAnchor() : headers.back()->bottomAnchor();
        header->topAnchor().constraintEqualToAnchor(above, headers.empty() ? 12 : 0)->setActive(true);
        headers.push_back(header);
    }
};

class EditTableViewHeaderTest : public testsupport::ScreenTest {
protected:
    EditTableViewHeaderTest() : ScreenTest("base-edit") {}
    void SetUp() override { testsupport::useBundleFonts(); }

    // The five kinds of header in a new window of the skin and form: open (full width), closed (centred), display
    // only, a long title, and a header made from a title with its add button.
    void show(const char* skin, const testsupport::ScreenForm& form) {
        openWindow(skin, form);
        screen = ZOVViewController::create<HeadersScreen>();
        showInWindow(screen);
        items = {headerItem("labelContactWays", true, false, -1.0), headerItem("labelNotes", false, false, 0),
                 headerItem("labelTermsAndConditions", false, true, -1.0),
                 // A title longer than a phone's line (a phrase of the form's own, shown as it is translated).
                 headerItem("Contact preferences for appointments", false, false, -1.0)};
        for (const auto& item : items) {
            auto header = ZOVTableViewHeaderFooterView::newFromXib<EditTableViewHeader>();
            ASSERT_NE(header, nullptr);
            header->loadWithItem(item, form_);
            screen->place(header);
        }
        auto titled = EditTableViewHeader::newWithTitle("labelLoyaltyTerms", 4, form_);
        ASSERT_NE(titled, nullptr);
        titled->setIsTypeAdd(true);
        titled->setIsOpened(true);
        screen->place(titled);
        pump();
        window->layoutIfNeeded();
    }

    // The middle of a view in window coordinates.
    ui::Point centreOf(const std::shared_ptr<ui::View>& view) const {
        const ui::Rect frame = view->convertRectToView(view->bounds(), window.get());
        return {frame.midX(), frame.midY()};
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        ui::EventInjector::tap(*window, centreOf(view));
        pump();
    }
    EditTableViewHeader& header(std::size_t i) { return *screen->headers.at(i); }

    std::shared_ptr<HeadersScreen> screen;
    std::shared_ptr<RecordingForm> form_ = std::make_shared<RecordingForm>();
    std::vector<std::shared_ptr<Item>> items;
};

TEST_F(EditTableViewHeaderTest, EveryKindIsDrawnInBothSkinsAndFormsAndPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& f : testsupport::kScreenForms) {
            show(skin, f);
            const std::string name = std::string(skin) + "-" + f.name + "-headers";
            const auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            for (const auto& h : screen->headers) {
                EXPECT_GT(h->headerLabel()->frame().width(), 0) << name;
                EXPECT_LE(h->mainView()->frame().maxX(), h->frame().width()) << name;
            }
            // The centred header is narrower than the window; the full-width ones span it.
            EXPECT_EQ(header(0).mainView()->frame().width(), f.size.width) << name;
            EXPECT_LT(header(1).mainView()->frame().width(), f.size.width) << name;
            EXPECT_LE(header(1).mainView()->frame().width(), 700) << name;

            // The closed header, opened by a tap.
            tap(header(1).mainView());
            EXPECT_TRUE(header(1).isOpened());
            const std::string opened = std::string(skin) + "-" + f.name + "-second-opened";
            const auto openedReport = shoot(opened);
            EXPECT_TRUE(openedReport.isClean()) << opened << "\n" << openedReport.summary();
        }
    }
    writeFindings();
}

TEST_F(EditTableViewHeaderTest, ShowsTheItemsTitleInCapitalsWithSpacing) {
    show("ZV", testsupport::kScreenForms[0]);
    const auto label = header(0).headerLabel();
    EXPECT_EQ(label->text(), "WAYS OF CONTACT");
    ASSERT_TRUE(label->customAttributedText().has_value());
    const ns::AttributedString& spaced = *label->customAttributedText();
    EXPECT_EQ(spaced.string(), "WAYS OF CONTACT");
    ns::Range range;
    EXPECT_EQ(spaced.attributeAtIndex(ns::kKernAttributeName, 0, &range), Value(2.0));
    EXPECT_EQ(range.location, 0u);
    EXPECT_EQ(range.length, spaced.length());
    // A language change translates the title again.
    testsupport::selectLanguage("el");
    ns::NotificationCenter::defaultCenter().post("UpdateLanguageNotif");
    pump();
    EXPECT_NE(label->text(), "WAYS OF CONTACT");
    EXPECT_FALSE(label->text().empty());
}

TEST_F(EditTableViewHeaderTest, LooksOfTheOpenAndClosedStates) {
    show("ZV", testsupport::kScreenForms[0]);
    EditTableViewHeader& open = header(0);
    EditTableViewHeader& closed = header(1);
    EXPECT_TRUE(open.isOpened());
    EXPECT_TRUE(items[0]->isOpened());
    EXPECT_EQ(open.buttonImageView()->transform(), ui::AffineTransform::rotation(std::numbers::pi));
    EXPECT_EQ(closed.buttonImageView()->transform(), ui::AffineTransform::identity());
    EXPECT_TRUE(ui::colorsEqual(open.headerLabel()->textColor(),
                                UIColorSkin::colorThemeName("editHeaderTextColor", kColorCategoryFont)));
    EXPECT_TRUE(ui::colorsEqual(closed.headerLabel()->textColor(),
                                UIColorSkin::colorThemeName("segmentButtonUnSelectedTextColor", kColorCategoryFont)));
    EXPECT_TRUE(ui::colorsEqual(open.mainView()->backgroundColor(),
                                UIColorSkin::colorThemeName("editHeaderEnabledBackgroundColor", kColorCategoryBack)));
    EXPECT_TRUE(ui::colorsEqual(closed.mainView()->backgroundColor(),
                                UIColorSkin::colorThemeName("editBackgroundColor", kColorCategoryBack)));
    EXPECT_EQ(open.openEditViewButton(), nullptr) << "an item's header has no side button";
    EXPECT_EQ(open.getRowHeight(), items[0]->itemHeight());
    EXPECT_EQ(open.mainViewLeadingContrstaint()->isActive(), true) << "width ratios off: the main view spans";
}

// Taps as a person makes them, and what the form hears.
TEST_F(EditTableViewHeaderTest, TapsToggleTheSectionsOneOpenAtATime) {
    show("ZV", testsupport::kScreenForms[1]);
    EditTableViewHeader& first = header(0);
    EditTableViewHeader& second = header(1);
    // Tapping the open header closes it.
    tap(first.mainView());
    EXPECT_FALSE(first.isOpened());
    EXPECT_FALSE(items[0]->isOpened());
    ASSERT_EQ(form_->selected.size(), 1u);
    EXPECT_EQ(form_->selected[0], &first);
    // Tapping it again reopens it; then a closed one opens and the form closes the first.
    tap(first.mainView());
    EXPECT_TRUE(first.isOpened());
    tap(second.mainView());
    EXPECT_TRUE(second.isOpened());
    EXPECT_TRUE(items[1]->isOpened());
    EXPECT_FALSE(first.isOpened());
    EXPECT_FALSE(items[0]->isOpened());
    EXPECT_EQ(form_->selected.size(), 3u);
}

// A header reused for another section leaves the item it showed before as it was.
TEST_F(EditTableViewHeaderTest, ReuseLeavesThePreviousItemAlone) {
    auto header = ZOVTableViewHeaderFooterView::newFromXib<EditTableViewHeader>();
    ASSERT_NE(header, nullptr);
    auto open = headerItem("labelNotes", true, false, -1.0);
    auto closed = headerItem("labelContactWays", false, false, -1.0);
    header->loadWithItem(open, form_);
    EXPECT_TRUE(header->isOpened());
    header->loadWithItem(closed, form_);
    EXPECT_FALSE(header->isOpened());
    EXPECT_TRUE(open->isOpened()) << "the section shown before stays open";
    EXPECT_FALSE(closed->isOpened());
    EXPECT_EQ(header->headerLabel()->text(), "WAYS OF CONTACT");
}

TEST_F(EditTableViewHeaderTest, DisplayOnlyHeaderIsAlwaysOpenWithoutArrowAndIgnoresTaps) {
    show("ZV", testsupport::kScreenForms[0]);
    EditTableViewHeader& fixed = header(2);
    EXPECT_EQ(fixed.buttonImageView(), nullptr);
    EXPECT_TRUE(fixed.isAlwaysOpened());
    EXPECT_TRUE(fixed.isOpened());
    tap(fixed.mainView());
    EXPECT_TRUE(form_->selected.empty());
    fixed.setIsOpened(false);
    EXPECT_TRUE(fixed.isOpened());

    // Reusing a header for a display-only item after a normal one stops its taps too.
    auto reused = ZOVTableViewHeaderFooterView::newFromXib<EditTableViewHeader>();
    auto normal = headerItem("labelNotes", false, false, -1.0);
    reused->loadWithItem(normal, form_);
    auto shown = headerItem("labelNotes", false, true, -1.0);
    reused->loadWithItem(shown, form_);
    reused->didHeaderTapped();  // the action itself still reports; only the gesture is off
    EXPECT_TRUE(reused->isOpened());
}

TEST_F(EditTableViewHeaderTest, HeaderFromATitle) {
    show("ZV", testsupport::kScreenForms[0]);
    EditTableViewHeader& titled = header(4);
    EXPECT_EQ(titled.section(), 4);
    ASSERT_NE(titled.openEditViewButton(), nullptr);
    EXPECT_FALSE(titled.openEditViewButton()->isHidden()) << "the side button shows while open";
    // A tap reports, but without an item the header does not toggle itself.
    tap(titled.headerLabel());
    EXPECT_TRUE(titled.isOpened());
    ASSERT_EQ(form_->selected.size(), 1u);
    EXPECT_EQ(form_->selected[0], &titled);
    tap(titled.openEditViewButton());
    ASSERT_EQ(form_->editTapped.size(), 1u);
    EXPECT_EQ(form_->editTapped[0], &titled);
    titled.setIsOpened(false);
    EXPECT_TRUE(titled.openEditViewButton()->isHidden());

    // Without a delegate: neither arrow nor side button, and no reaction to taps.
    auto plain = EditTableViewHeader::newWithTitle("labelNotes", 1, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->buttonImageView(), nullptr);
    EXPECT_EQ(plain->openEditViewButton(), nullptr);
    EXPECT_EQ(plain->headerLabel()->text(), "NOTES");
    EXPECT_FALSE(plain->isOpened());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
