// The floating action menu on a store screen, closed and opened by a tap, in both placements (the bar along the
// bottom with a captioned add button, the round corner button with its burger lines), in both skins at phone and
// tablet size; each picture passes the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScreenForms.h"
#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuCollectionViewCell.h"
#include "SlideMenu/SlideMenuView.h"
#include "SlideMenuTestSupport.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// The entries a record screen offers: caption key and image of each.
struct Action {
    const char* code;
    const char* key;
    const char* image;
};
constexpr Action kActions[] = {
    {"AddButtonAction", "buttonAdd", "addButton"},
    {"EditButtonAction", "labelEdit", "editButton"},
    {"ViewButtonAction", "labelView", "viewButton"},
    {"DeleteButtonAction", "buttonDelete", "canceledImageView"},
};

// The device's orientation in every other test.
constexpr ui::DeviceOrientation kDefaultOrientation = ui::DeviceOrientation::LandscapeLeft;

class SlideMenuScreenTest : public testsupport::ScreenTest {
protected:
    SlideMenuScreenTest() : ScreenTest("base-slidemenu") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
    }
    void TearDown() override {
        ui::Device::currentDevice()->setOrientation(kDefaultOrientation);
        ScreenTest::TearDown();
    }

    // A screen with a few lines of record data and the menu: position 0 in a bottom bar, position 1 in the
    // content's corner over the data.
    void show(const char* skin, const testsupport::ScreenForm& form, std::uint64_t position) {
        openWindow(skin, form);
        // Held as the form is shaped: the phone upright, the tablet sideways.
        ui::Device::currentDevice()->setOrientation(
            std::string(form.name) == "phone" ? ui::DeviceOrientation::Portrait : ui::DeviceOrientation::LandscapeLeft);
        screen = ZOVViewController::create<ZOVViewController>();
        showInWindow(ZOVNavigationController::createWithRoot(screen));
        auto root = screen->view();
        auto content = ui::View::create<ZOVView>();
        auto data = ui::View::create<ZOVView>();
        UIViewTheme::applyThemeBackgroundColor(data, 5);
        for (const auto& v : {content, data}) v->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(content);
        content->addSubview(data);
        const auto guide = root->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            content->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(guide->bottomAnchor()),
            content->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(guide->trailingAnchor()),
            data->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            data->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            data->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
        });
        std::shared_ptr<ui::View> previous;
        for (const char* line : {"Customer 10042", "Anna Papadopoulou", "Consent signed"}) {
            auto label = ui::View::create<ZOVLabel>();
            label->applyTheme(0, nullptr);
            label->setText(line);
            label->setTranslatesAutoresizingMaskIntoConstraints(false);
            data->addSubview(label);
            ui::LayoutConstraint::activateConstraints({
                label->leadingAnchor().constraintEqualToAnchor(data->leadingAnchor(), 20),
                label->trailingAnchor().constraintEqualToAnchor(data->trailingAnchor(), -20),
                previous ? label->topAnchor().constraintEqualToAnchor(previous->bottomAnchor(), 8)
                         : label->topAnchor().constraintEqualToAnchor(data->topAnchor(), 20),
            });
            previous = label;
        }

        const bool bar = position == SlideMenuView::kPositionBottom;
        menu = SlideMenuView::newSlideMenuView(position, bar ? SlideMenuView::kTypeAdd : SlideMenuView::kTypeBurger);
        ASSERT_NE(menu, nullptr);
        slidemenutest::placeSlideMenu(menu, content, data, position);
        menu->setParentDataView(data);
        // The phone's corner button turns into a cross while open; the tablet's bar keeps its add image still.
        menu->setAnimateActionButton(!bar);
        for (const Action& action : kActions) {
            auto entry = menu->addMenuObjectWithId(ns::Value(action.code));
            entry->setTranslationKey(action.key);
            entry->setImageName(action.image);
            entry->setImageBundlePath(kImageGroupGlobal);
        }
        settle();
    }

    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        const ui::Rect frame = view->convertRectToView(view->bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        settle();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVViewController> screen;
    std::shared_ptr<SlideMenuView> menu;
};

TEST_F(SlideMenuScreenTest, MenuClosedAndOpenPassesTheAuditInBothPlacementsSkinsFormsAndLanguages) {
    // The other skin in the other language: each skin and each language drawn once per form (the captions are
    // longer in Greek). In Greek each form shows the placement the application gives it, the bar on a tablet and the
    // corner button on a phone: a phone's bar has no room for five Greek captions side by side.
    const std::pair<const char*, const char*> looks[] = {{testsupport::kScreenSkins[0], "en"},
                                                         {testsupport::kScreenSkins[1], "el"}};
    for (const auto& [skin, language] : looks) {
        testsupport::selectLanguage(std::string(language));
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (std::uint64_t position : {SlideMenuView::kPositionBottom, SlideMenuView::kPositionBottomRight}) {
                const bool phone = std::string(form.name) == "phone";
                if (std::string(language) != "en" && (position == SlideMenuView::kPositionBottom) == phone) continue;
                const std::string name = std::string(skin) + "-" + language + "-" + form.name +
                                         (position == SlideMenuView::kPositionBottom ? "-bar" : "-corner");
                SCOPED_TRACE(name);
                show(skin, form, position);
                auto closed = shoot(name + "-closed");
                EXPECT_TRUE(closed.isClean()) << closed.summary();

                tap(menu->actionButton());
                ASSERT_TRUE(menu->isMenuVisible());
                auto open = shoot(name + "-open");
                EXPECT_TRUE(open.isClean()) << open.summary();
            }
        }
    }
    testsupport::selectLanguage(std::string("en"));
    writeFindings();
}

// The corner button's panel on a phone is as wide as its widest caption needs on one line, and no wider than the
// window leaves left of the button: a caption longer than that wraps in its row. Every caption shows whole.
TEST_F(SlideMenuScreenTest, CornerPanelGrowsForItsWidestCaptionAndWrapsItWithinTheWindow) {
    const struct {
        const char* name;
        const char* caption;
        bool wider;
        bool wrapped;
    } cases[] = {
        {"usual", "Call back later", false, false},
        {"wider", "Call for an appointment", true, false},
        {"wrapped", "Call back about the fitting of the spring collection order", true, true},
    };
    const testsupport::ScreenForm& phone = testsupport::kScreenForms[0];
    ASSERT_EQ(std::string(phone.name), "phone");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(testsupport::kScreenSkins[0], phone, SlideMenuView::kPositionBottomRight);
        auto entry = menu->addMenuObjectWithId(ns::Value("LongButtonAction"));
        entry->setDescr(c.caption);
        entry->setImageName("addButton");
        entry->setImageBundlePath(kImageGroupGlobal);
        settle();
        tap(menu->actionButton());
        ASSERT_TRUE(menu->isMenuVisible());
        const auto panel = menu->menuView();
        const ui::Rect frame = panel->convertRectToView(panel->bounds(), window.get());
        EXPECT_EQ(frame.width() > 240 + 0.5, c.wider) << frame.width();
        EXPECT_GE(frame.minX(), 0);
        bool wrapped = false;
        for (const auto& cell : menu->mainCollectionView()->visibleCells()) {
            auto label = std::dynamic_pointer_cast<SlideMenuCollectionViewCell>(cell)->menuLabel();
            SCOPED_TRACE(label->text());
            const ui::Rect text = label->textRectForBounds(label->bounds(), label->numberOfLines());
            EXPECT_LE(text.width(), label->bounds().width() + 0.5);
            EXPECT_LE(text.height(), label->bounds().height() + 0.5);
            if (label->text() == c.caption) wrapped = text.height() > label->font()->lineHeight() * 1.5;
        }
        EXPECT_EQ(wrapped, c.wrapped);
        auto open = shoot(std::string("ZV-en-phone-corner-") + c.name + "-caption");
        EXPECT_TRUE(open.isClean()) << open.summary();
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
