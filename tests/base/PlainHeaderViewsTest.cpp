// The two plain section headers: the image-and-title header from its nib (outlets, skin, the image taken out) and
// the title strip that builds its views on first read (its constraints, its colours), both made by a table from
// their registrations, and both drawn in both skins at phone and tablet width without audit findings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HeaderViews/TableViewSectionHeaderView.h"
#include "HeaderViews/ZOVTableViewHeaderView.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "ui/Color.h"
#include "ui/LayoutConstraint.h"
#include "ui/TableView.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// The skin is a global setting, not a part of the views. SetUp starts from \"ZV\" and TearDown
// returns to it, so a test may end in any skin without affecting the next one.
class PlainHeaderViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        selectSkin("ZV");
    }
    void TearDown() override { selectSkin("ZV"); }

    static void selectSkin(const char* skin) {
        // The setting is stored before the notification goes out, so that whoever hears it and
        // reads the setting finds the new skin. This is how the tests restyle views that already
        // exist.
        ns::UserDefaults::standard().setObject(ns::Value(skin), "skin");
        ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    }
    // Sizes the header as a table does and lays it out.
    template <class T>
    static void layOut(const std::shared_ptr<T>& header, double width, double height) {
        header->setFrame(ui::Rect(0, 0, width, height));
        header->layoutIfNeeded();
    }
    // A missing colour never equals anything, not even another missing one. A view without a
    // colour thus fails the check even if the theme lookup gives none either.
    static bool sameColor(const ui::ColorPtr& a, const ui::ColorPtr& b) { return a && b && a->isEqual(*b); }
};

TEST_F(PlainHeaderViewsTest, TheImageHeaderComesFromItsNibWithItsOutletsAndSkin) {
    auto header = ZOVTableViewHeaderFooterView::newFromXib<ZOVTableViewHeaderView>();
    ASSERT_NE(header, nullptr);
    // The outlets are ASSERTed because the rest of the test dereferences them; a nib with a lost
    // connection ends the test here instead of crashing it further down.
    ASSERT_NE(header->mainContentView(), nullptr);
    ASSERT_NE(header->headerImageView(), nullptr);
    ASSERT_NE(header->headerTitleLabel(), nullptr);
    ASSERT_NE(header->headerImageViewHeightConstraint(), nullptr);
    ASSERT_NE(header->headerImageViewLeadingToSuperviewConstraint(), nullptr);
    EXPECT_FALSE(header->disableImageView());

    // The same header goes through all skins, so the checks also show that a header already built
    // changes its colours and font when the skin does.
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        selectSkin(skin);
        layOut(header, 375, 35);
        EXPECT_TRUE(sameColor(header->mainContentView()->backgroundColor(),
                              UIColorSkin::colorThemeName("editBackgroundColor", kColorCategoryBack)));
        EXPECT_TRUE(sameColor(header->headerTitleLabel()->textColor(), UIColorSkin::colorTheme(0, kColorCategoryFont)));
        ASSERT_NE(header->headerTitleLabel()->font(), nullptr);
        EXPECT_TRUE(header->headerTitleLabel()->font()->isEqual(*UIFontSkin::fontWithStyle(4, 3)));
    }
    // The image is round (layer theme 34: half its height) and starts at the leading inset.
    const auto image = header->headerImageView();
    // Rules out an image of no height, for which the radius check below would hold as 0 = 0 / 2.
    EXPECT_GT(image->bounds().height(), 0);
    EXPECT_DOUBLE_EQ(image->layer()->cornerRadius(), image->bounds().height() / 2);
    EXPECT_DOUBLE_EQ(image->frame().minX(), header->headerImageViewLeadingToSuperviewConstraint()->constant());
    // The title begins to the right of the image. Once the image is taken out this changes, as the
    // next test shows.
    EXPECT_GT(header->headerTitleLabel()->frame().minX(), image->frame().maxX());
}

TEST_F(PlainHeaderViewsTest, WithoutItsImageTheHeaderShowsTheTitleAtTheImagesPlaceAndSkinsAgain) {
    auto header = ZOVTableViewHeaderFooterView::newFromXib<ZOVTableViewHeaderView>();
    ASSERT_NE(header, nullptr);
    // Kept as a plain number before the image goes, to be compared with the title's left edge
    // afterwards.
    const double imageLeading = header->headerImageViewLeadingToSuperviewConstraint()->constant();
    header->setDisableImageView(true);
    EXPECT_TRUE(header->disableImageView());
    EXPECT_EQ(header->headerImageView(), nullptr);
    selectSkin("ZVDark");
    // Skinning runs again after the image view has become null, so applySkin has to manage without
    // it.
    header->applySkin();
    header->headerTitleLabel()->setText("SEND");
    layOut(header, 375, 35);
    // The title moves to where the image began, not to the header's edge, and takes the full
    // height of 35.
    EXPECT_DOUBLE_EQ(header->headerTitleLabel()->frame().minX(), imageLeading);
    EXPECT_EQ(header->headerTitleLabel()->frame().height(), 35);
}

TEST_F(PlainHeaderViewsTest, TheTitleStripBuildsItsViewsOnceOnFirstRead) {
    auto header = ui::View::create<TableViewSectionHeaderView>();
    // Reading a constraint does not build the title; it stays null until titleLabel is called.
    // Code that wants to change a constraint has to read the title first.
    EXPECT_EQ(header->titleLabelLeadingConstraint(), nullptr);
    const auto title = header->titleLabel();
    ASSERT_NE(title, nullptr);
    // The second read returns the same label. A getter that built a new one each time would leave
    // the caller's text and constraints on a label it no longer hands out.
    EXPECT_EQ(header->titleLabel(), title);
    const auto background = header->mainContentView();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(header->mainContentView(), background);
    EXPECT_EQ(title->superview().get(), background.get());
    // Inside the header's content view, behind what it holds: the content view takes the default theme's opaque
    // background, which would hide a strip placed behind it.
    EXPECT_EQ(background->superview().get(), header->contentView().get());
    // The first subview is the rearmost one, so this places the strip behind whatever else the
    // content view holds.
    EXPECT_EQ(header->contentView()->subviews().front().get(), background.get());

    // Reading the background first makes no title.
    auto other = ui::View::create<TableViewSectionHeaderView>();
    // The dependency runs one way: the title needs the background as its superview, but the
    // background comes without a title.
    other->mainContentView();
    EXPECT_EQ(other->titleLabelHeightConstraint(), nullptr);
    EXPECT_TRUE(other->mainContentView()->subviews().empty());
}

TEST_F(PlainHeaderViewsTest, TheTitleStripsConstraintsPlaceTheTitleAndCanBeChanged) {
    auto header = ui::View::create<TableViewSectionHeaderView>();
    // This read creates the label and its constraints. It has to come before the table below,
    // which copies the constraint pointers and would otherwise hold nulls.
    header->titleLabel()->setText("Period");
    struct Case {
        const char* name;
        std::shared_ptr<ui::LayoutConstraint> constraint;
        double constant;
        bool active;
    } const cases[] = {
        {"leading", header->titleLabelLeadingConstraint(), 12, true},
        {"trailing", header->titleLabelTrailingConstraint(), 12, true},
        {"top", header->titleLabelTopConstraint(), 0, true},
        {"bottom", header->titleLabelBottomConstraint(), 0, true},
        {"height", header->titleLabelHeightConstraint(), 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.constraint, nullptr);
        // Only the size of the inset is checked, since the sign depends on which view comes first
        // in the constraint: a trailing inset may be stored as 12 or as -12.
        EXPECT_DOUBLE_EQ(std::abs(c.constraint->constant()), c.constant);
        // The height constraint exists from the start but is inactive, because top and bottom
        // already determine the height.
        EXPECT_EQ(c.constraint->isActive(), c.active);
    }

    layOut(header, 320, 44);
    const auto title = header->titleLabel();
    EXPECT_DOUBLE_EQ(header->mainContentView()->frame().width(), 320);
    EXPECT_DOUBLE_EQ(header->mainContentView()->frame().height(), 44);
    EXPECT_DOUBLE_EQ(title->frame().minX(), 12);
    // 320 wide less 12 on both sides leaves 296. The height is the full 44, as the top and bottom
    // insets are 0.
    EXPECT_DOUBLE_EQ(title->frame().width(), 296);
    EXPECT_DOUBLE_EQ(title->frame().height(), 44);

    // A screen moves the title (the agenda's inset), and fixes its height.
    header->titleLabelLeadingConstraint()->setConstant(25);
    // The bottom goes off before the height comes on. With all three active, top and bottom would
    // ask for 44 and the height for 30, which can't both be met.
    header->titleLabelBottomConstraint()->setActive(false);
    header->titleLabelHeightConstraint()->setActive(true);
    // The frame has not changed since the last layout, so the header is marked explicitly before
    // layoutIfNeeded is called.
    header->setNeedsLayout();
    header->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(title->frame().minX(), 25);
    EXPECT_DOUBLE_EQ(title->frame().height(), 30);
}

TEST_F(PlainHeaderViewsTest, TheTitleStripTakesItsColoursAndFontFromTheSkin) {
    auto header = ui::View::create<TableViewSectionHeaderView>();
    // Read before the loop, so one and the same label has to follow each skin change. No layout is
    // run, as colours and font don't depend on frames.
    const auto title = header->titleLabel();
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        selectSkin(skin);
        EXPECT_TRUE(sameColor(header->mainContentView()->backgroundColor(),
                              UIColorSkin::colorThemeName("headerSectionLabelsBackgroundColor", kColorCategoryBack)));
        EXPECT_TRUE(sameColor(title->textColor(),
                              UIColorSkin::colorThemeName("headerSectionLabelsTextColor", kColorCategoryFont)));
        ASSERT_NE(title->font(), nullptr);
        EXPECT_TRUE(title->font()->isEqual(*UIFontSkin::fontThemeName("labelHeaderSection")));
    }
}

TEST_F(PlainHeaderViewsTest, TablesMakeBothHeadersFromTheirRegistrations) {
    auto table = ui::View::create<ui::TableView>();
    ZOVTableViewHeaderView::registerOnTableView(table, "imageHeader");
    TableViewSectionHeaderView::registerOnTableView(table, "titleStrip");
    // A null table must be accepted and ignored; the test passes here simply by going on.
    ZOVTableViewHeaderView::registerOnTableView(nullptr, "ignored");
    // The table has never shown a header, so there is none to reuse and it has to make one from
    // the registration. The cast shows that the identifier leads to the right class.
    EXPECT_NE(std::dynamic_pointer_cast<ZOVTableViewHeaderView>(table->dequeueReusableHeaderFooterView("imageHeader")),
              nullptr);
    EXPECT_NE(
        std::dynamic_pointer_cast<TableViewSectionHeaderView>(table->dequeueReusableHeaderFooterView("titleStrip")),
        nullptr);
}

TEST_F(PlainHeaderViewsTest, BothHeadersReadWellInBothSkinsAtPhoneAndTabletWidth) {
    // Both headers are built anew for each pair of skin and form. Here a view starts out in its
    // skin, while the tests above switch the skin under a living one.
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            SCOPED_TRACE(std::string(skin) + "-" + form.name);
            selectSkin(skin);
            auto strip = ui::View::create<TableViewSectionHeaderView>();
            strip->titleLabel()->setText("Period of the documents");
            // Layout comes before the audit, which would otherwise look at views that have no
            // frames yet. The width comes from the form, the height is fixed.
            layOut(strip, form.size.width, 44);
            auto report = testsupport::ScreenAudit::auditView(strip);
            EXPECT_TRUE(report.isClean()) << report.summary();

            auto header = ZOVTableViewHeaderFooterView::newFromXib<ZOVTableViewHeaderView>();
            // The header is audited in its form without the image, so the title stands at the
            // leading inset.
            header->setDisableImageView(true);
            header->headerTitleLabel()->setText("SEND2");
            layOut(header, form.size.width, 35);
            report = testsupport::ScreenAudit::auditView(header);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
