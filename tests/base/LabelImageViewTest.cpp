// The caption-and-image header view: where the caption and the image go for the caption's alignment, a hidden
// image, a caption wider than the room left and insets larger than the view; which changes lay the view out again.
// The view is then drawn as a report table's column headers in both skins at phone and tablet size into
// build/screens/base-sidemenu/, where each picture must pass the screen audit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Categories/UIViewConstraints.h"
#include "Menu/LabelImageView.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/RunLoop.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Lays out caption-and-image headers and compares the frames of the label and the image view with
// positions worked out by hand. The caption's width depends on the font, so the expected values
// are built from the label's own measurement or frame and not from fixed widths. A header from
// makeHeader is already laid out; a test then changes it, lays it out again where frames matter,
// and reads the result. HeaderScreen stacks four such headers for the screen test, which opens it
// in a window for each skin and form and audits the picture.
class LabelImageViewTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::useBundleFonts(); }
    // Drains what a test left queued on the shared main run loop, so that it does not run in the
    // middle of the next test.
    void TearDown() override { ns::RunLoop::main().runUntilIdle(); }

    // A 200 x 40 header with a left-aligned caption of one short word, the image shown, no insets.
    std::shared_ptr<LabelImageView> makeHeader(double width = 200, double height = 40) {
        auto header = ui::View::create<LabelImageView>(ui::Rect(0, 0, width, height));
        header->applyTextAlignment(ui::TextAlignment::Left);
        header->applyText("Amount");
        header->showImage(true);
        // Leaves the header with its first layout done, so a later needsLayout() answers for the
        // test's own change.
        header->layoutIfNeeded();
        return header;
    }
};

TEST_F(LabelImageViewTest, TheImageFollowsTheCaptionForEachAlignment) {
    struct Case {
        ui::TextAlignment alignment;
        bool shown;
    };
    // Left and centred captions also run with the image hidden: the room then grows from 160 to
    // 200, which moves a centred caption 20 to the right and leaves a left-aligned one at 0.
    for (const Case c : {Case{ui::TextAlignment::Left, true}, Case{ui::TextAlignment::Center, true},
                         Case{ui::TextAlignment::Right, true}, Case{ui::TextAlignment::Left, false},
                         Case{ui::TextAlignment::Center, false}}) {
        auto header = makeHeader();
        header->applyTextAlignment(c.alignment);
        header->showImage(c.shown);
        header->layoutIfNeeded();
        const ui::Rect caption = header->titleLabel()->frame();
        const ui::Rect image = header->titleImageView()->frame();
        const double room = c.shown ? 160 : 200;  // the image is a square as high as the view
        // Measured with the same room the view should give the caption; a different width here
        // could wrap the text differently and give another size.
        const double tw = header->titleLabel()->sizeThatFits({room, 40}).width;
        // Makes one number per case out of the alignment's value times ten plus 1 for a shown
        // image, so a failure tells which case it came from.
        SCOPED_TRACE(static_cast<int>(c.alignment) * 10 + c.shown);
        // A caption of no width would let the position checks below agree without proving
        // anything, so the case stops here.
        ASSERT_GT(tw, 0);
        EXPECT_DOUBLE_EQ(caption.size.width, tw);
        // Caption and image are aligned as one block. For a caption 50 wide with the image shown,
        // x is 0, 55 or 110, the image starts at 50, 105 or 160, and in the right-aligned case it
        // ends exactly at the view's edge, 200.
        const double x = c.alignment == ui::TextAlignment::Left     ? 0
                         : c.alignment == ui::TextAlignment::Center ? (room - tw) / 2
                                                                    : room - tw;
        EXPECT_DOUBLE_EQ(caption.origin.x, x);
        EXPECT_DOUBLE_EQ(caption.origin.y, (40 - caption.size.height) / 2);
        // Holds for the hidden image too: it keeps its place behind the caption and just has no
        // size.
        EXPECT_DOUBLE_EQ(image.origin.x, x + tw);
        EXPECT_DOUBLE_EQ(image.size.width, c.shown ? 40 : 0);
        EXPECT_DOUBLE_EQ(image.size.height, c.shown ? 40 : 0);
    }
}

TEST_F(LabelImageViewTest, InsetsAndAGivenImageSizePlaceTheImageBehindTheCaption) {
    auto header = makeHeader();
    header->setImageSize({12, 10});
    // Insets are given as top, left, bottom, right, as the expected positions below show: the
    // caption starts at its left inset 5 and the image is lowered by its top inset 4.
    header->setImageInsets({4, 6, 0, 8});
    header->setTitleInsets({2, 5, 2, 3});
    // Asks for the layout explicitly, so that layoutIfNeeded has work to do whatever the plain
    // setters above mark.
    header->setNeedsLayout();
    header->layoutIfNeeded();
    const ui::Rect caption = header->titleLabel()->frame();
    const ui::Rect image = header->titleImageView()->frame();
    EXPECT_DOUBLE_EQ(caption.origin.x, 5);
    // The caption is centred in the full height of 40 and then moved down by its top inset. A
    // caption 20 high lands at 12, not at the 10 that centring between both insets would give.
    EXPECT_DOUBLE_EQ(caption.origin.y, 2 + (40 - caption.size.height) / 2);
    // The gap between the two is the caption's right inset 3 plus the image's left inset 6, so 9
    // in all.
    EXPECT_DOUBLE_EQ(image.origin.x, caption.origin.x + caption.size.width + 3 + 6);
    // The 36 is the height less the caption's top and bottom insets of 2. The image is centred in
    // that and lowered by its own top inset: 13 + 4 = 17.
    EXPECT_DOUBLE_EQ(image.origin.y, (36 - 10) / 2.0 + 4);
    EXPECT_DOUBLE_EQ(image.size.width, 12);
    EXPECT_DOUBLE_EQ(image.size.height, 10);
}

TEST_F(LabelImageViewTest, ALongCaptionWrapsWithinTheRoomLeftAndTheImageFollowsIt) {
    // With a height of 80 the square image takes 80 of the 200, which leaves the caption 120 and
    // enough height for more than one line.
    auto header = makeHeader(200, 80);
    header->applyText("Amount invoiced to the customer this year before discounts");
    header->layoutIfNeeded();
    const ui::Rect caption = header->titleLabel()->frame();
    const ui::Rect image = header->titleImageView()->frame();
    EXPECT_LE(caption.size.width, 120);
    // Being taller than one line shows that the text was wrapped and not merely cut off at the
    // limit.
    EXPECT_GT(caption.size.height, header->titleLabel()->font()->lineHeight());
    EXPECT_DOUBLE_EQ(image.origin.x, caption.origin.x + caption.size.width);
    EXPECT_LE(image.origin.x + image.size.width, 200);
}

TEST_F(LabelImageViewTest, InsetsLargerThanTheViewLeaveNoRoomRatherThanANegativeOne) {
    auto header = makeHeader();
    // The left and right insets add up to 250 against a width of 200, the top and bottom ones to
    // 60 against a height of 40, so both remainders would be negative without a floor of zero.
    header->setTitleInsets({30, 150, 30, 100});
    header->setNeedsLayout();
    header->layoutIfNeeded();
    const ui::Rect caption = header->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(caption.size.width, 0);
    EXPECT_DOUBLE_EQ(caption.size.height, 0);
    EXPECT_DOUBLE_EQ(header->titleImageView()->frame().origin.y,
                     -20);  // (0 - 40) / 2: no room, rather than (-20 - 40) / 2
}

TEST_F(LabelImageViewTest, OnlyRealChangesLayTheViewOutAgain) {
    auto header = makeHeader();
    // Gives the label's theme the style 1, 2 directly, so that applying the same pair through the
    // header below counts as no change.
    header->titleLabel()->themeView()->applyFontStyle(1, 2);
    header->layoutIfNeeded();
    // Settles any pending layout first, so the flag returned afterwards was raised by the change
    // alone.
    const auto changes = [&](const std::function<void()>& change) {
        header->layoutIfNeeded();
        change();
        return header->needsLayout();
    };
    EXPECT_FALSE(changes([&] { header->applyText("Amount"); }));
    EXPECT_FALSE(changes([&] { header->applyTextAlignment(ui::TextAlignment::Left); }));
    EXPECT_FALSE(changes([&] { header->applyThemeFontStyle(1, 2); }));
    EXPECT_FALSE(changes([&] { header->showImage(true); }));
    // These calls build on one another: the header keeps each new value, and the last check
    // expects no layout because the line before it has already hidden the image.
    EXPECT_TRUE(changes([&] { header->applyText("Total"); }));
    EXPECT_TRUE(changes([&] { header->applyTextAlignment(ui::TextAlignment::Right); }));
    EXPECT_TRUE(changes([&] { header->applyThemeFontStyle(1, 3); }));
    EXPECT_TRUE(changes([&] { header->showImage(false); }));
    EXPECT_FALSE(changes([&] { header->showImage(false); }));

    auto empty = ui::View::create<LabelImageView>(ui::Rect(0, 0, 200, 40));
    empty->titleLabel();
    empty->titleImageView();
    empty->layoutIfNeeded();
    // A missing caption counts as an empty one: the label's text is "" afterwards, and since it
    // was empty before, no layout is asked for.
    empty->applyText(std::nullopt);
    EXPECT_FALSE(empty->needsLayout());
    EXPECT_EQ(empty->titleLabel()->text(), "");
}

TEST_F(LabelImageViewTest, AHalfTransparentImageCountsAsHidden) {
    auto header = makeHeader();
    // Sets the alpha past showImage, which makeHeader last called with true. The header must
    // therefore judge by the image view's present alpha and not by the last call.
    header->titleImageView()->setAlpha(0.5);
    header->setNeedsLayout();
    header->layoutIfNeeded();
    EXPECT_FALSE(header->isImageShown());
    EXPECT_DOUBLE_EQ(header->titleImageView()->frame().size.width, 0);
}

// A report table's column headers: a left, a centred and a right-aligned caption, each with its sort arrow, and a
// fourth without one.
class HeaderScreen : public ZOVViewController {
protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        const auto root = view();
        struct Column {
            const char* caption;
            ui::TextAlignment alignment;
            bool arrow;
        };
        // The header added in the previous pass. It is empty in the first pass, where the header
        // hangs from the safe area instead; later headers are tied to it with a gap of 8.
        std::shared_ptr<ui::View> above;
        for (const Column& column :
             {Column{"Customer", ui::TextAlignment::Left, true}, Column{"Document", ui::TextAlignment::Center, true},
              Column{"Amount", ui::TextAlignment::Right, true},
              Column{"Date of the last visit to the store", ui::TextAlignment::Left, false}}) {
            auto header = ui::View::create<LabelImageView>();
            header->titleImageView()->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
                "downArrowButton", kImageGroupGlobal, 0, "tintDefaultColor", kColorCategoryBack);
            header->setImageSize({16, 16});
            header->setImageInsets({0, 6, 0, 0});
            // The caption's right inset 12 and the image's left inset 6 keep 18 between the text
            // and its arrow.
            header->setTitleInsets({0, 12, 0, 12});
            header->applyTextAlignment(column.alignment);
            header->applyText(column.caption);
            header->showImage(column.arrow);
            UIViewConstraints::addSubview(root, header, ns::Value{{"leading", 0}, {"trailing", 0}, {"height", 56}});
            if (above) {
                UIViewConstraints::addConstraints(above, ns::Value{{"top", 8}}, header);
            } else {
                header->topAnchor()
                    .constraintEqualToAnchor(root->safeAreaLayoutGuide()->topAnchor(), 8)
                    ->setActive(true);
            }
            above = header;
        }
    }
};

class LabelImageViewScreenTest : public testsupport::ScreenTest {
protected:
    LabelImageViewScreenTest() : ScreenTest("base-sidemenu") {}
    void SetUp() override { testsupport::useBundleFonts(); }
};

TEST_F(LabelImageViewScreenTest, ColumnHeadersPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            // Opens a new window and a new screen for each pair, so no layout or theme state
            // carries over from the previous picture.
            openWindow(skin, form);
            showInWindow(ZOVViewController::create<HeaderScreen>());
            const std::string name = std::string(skin) + "-" + form.name + "-label-image";
            const auto report = shoot(name);
            // A failed audit does not end the loops, so the remaining pictures are still taken and
            // their findings written at the end.
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
