// The keyboard's shortcut bar on a tablet: it shows the edited input's groups as buttons along the keyboard's top
// edge, a tap on a button (through the keyboard's window) sends the item's action, a group short of room shows its
// representative item until that is tapped, and there is no bar on a phone, for an input without groups, or once
// editing ends. Another input that begins while the keyboard stays up brings its own bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/Keyboard.h"
#include "ui/ShortcutBar.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

class ShortcutBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        previousIdiom = Device::currentDevice()->userInterfaceIdiom();
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
        window = View::create<Window>(Rect(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        field = View::create<TextField>(Rect(10, 10, 300, 30));
        text = View::create<TextView>(Rect(10, 60, 300, 60));
        window->addSubview(field);
        window->addSubview(text);
    }
    void TearDown() override {
        if (auto responder = Responder::currentFirstResponder()) responder->resignFirstResponder();
        Keyboard::sharedKeyboard().hide(0);
        ns::RunLoop::main().runUntilIdle();
        window.reset();
        Device::currentDevice()->setUserInterfaceIdiom(previousIdiom);
        ns::Clock::setCurrent(nullptr);
    }
    // A group of one titled item that appends the title to the field, behind the action item.
    std::shared_ptr<BarButtonItemGroup> appending(const std::string& title) {
        auto item = BarButtonItem::createWithTitle(title, BarButtonItemStyle::Plain, nullptr,
                                                   [this, title](BarButtonItem&) { field->setText(field->text() + title); });
        return BarButtonItemGroup::create({item}, BarButtonItem::createWithSystemItem(BarButtonSystemItem::Action,
                                                                                       nullptr, {}));
    }
    void tapInKeyboard(const std::shared_ptr<Button>& button) {
        ASSERT_NE(button, nullptr);
        auto keyboardWindow = Keyboard::sharedKeyboard().keyboardWindow();
        ASSERT_NE(keyboardWindow, nullptr);
        keyboardWindow->layoutIfNeeded();
        EventInjector::tap(*keyboardWindow, button->convertPointToView(button->bounds().center(), nullptr));
        ns::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    UserInterfaceIdiom previousIdiom{UserInterfaceIdiom::Pad};
    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> field;
    std::shared_ptr<TextView> text;
};

}  // namespace

TEST_F(ShortcutBarTest, TheEditedInputsGroupsShowOnTheKeyboardsTopEdgeAndATapSendsTheAction) {
    field->inputAssistantItem()->setTrailingBarButtonGroups({appending("%")});
    field->setText("ab");
    ASSERT_TRUE(field->becomeFirstResponder());
    auto& keyboard = Keyboard::sharedKeyboard();
    auto bar = keyboard.shortcutBar();
    ASSERT_NE(bar, nullptr);
    const Rect barFrame = bar->convertRectToView(bar->bounds(), nullptr);
    const Float width = keyboard.frame().size.width;  // the main screen's
    EXPECT_EQ(barFrame, Rect(0, keyboard.frame().origin.y, width, ShortcutBar::kHeight));
    auto percent = bar->buttonWithTitle("%");
    ASSERT_NE(percent, nullptr);
    // A trailing group sits at the trailing edge.
    EXPECT_NEAR(percent->convertRectToView(percent->bounds(), nullptr).maxX(), width - ShortcutBar::kMargin, 0.5);
    tapInKeyboard(percent);
    EXPECT_EQ(field->text(), "ab%");
    tapInKeyboard(percent);
    EXPECT_EQ(field->text(), "ab%%");

    // The text view that takes over while the keyboard stays up has no groups: no bar.
    ASSERT_TRUE(text->becomeFirstResponder());
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_EQ(keyboard.shortcutBar(), nullptr);
    // Back to the field: its bar again; once editing ends, none.
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_NE(keyboard.shortcutBar(), nullptr);
    EXPECT_NE(keyboard.shortcutBar()->buttonWithTitle("%"), nullptr);
    field->resignFirstResponder();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(keyboard.shortcutBar(), nullptr);
}

TEST_F(ShortcutBarTest, NoBarOnAPhoneOrWithAHardwareKeyboard) {
    field->inputAssistantItem()->setLeadingBarButtonGroups({appending("%")});
    Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Phone);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(Keyboard::sharedKeyboard().shortcutBar(), nullptr);
    field->resignFirstResponder();
    ns::RunLoop::main().runUntilIdle();

    Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
    Keyboard::sharedKeyboard().setHardwareKeyboardAttached(true);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(Keyboard::sharedKeyboard().shortcutBar(), nullptr);
    field->resignFirstResponder();
    Keyboard::sharedKeyboard().setHardwareKeyboardAttached(false);
}

TEST_F(ShortcutBarTest, AGroupShortOfRoomShowsItsRepresentativeUntilThatIsTapped) {
    // Far more items than a tablet's width holds.
    BarButtonItemGroup::Items items;
    std::vector<std::string> tapped;
    for (int i = 0; i < 40; ++i) {
        const std::string title = "Item " + std::to_string(i);
        items.push_back(BarButtonItem::createWithTitle(title, BarButtonItemStyle::Plain, nullptr,
                                                       [&tapped, title](BarButtonItem&) { tapped.push_back(title); }));
    }
    auto wide = BarButtonItemGroup::create(items, BarButtonItem::createWithSystemItem(BarButtonSystemItem::Action,
                                                                                      nullptr, {}));
    field->inputAssistantItem()->setLeadingBarButtonGroups({wide});
    ASSERT_TRUE(field->becomeFirstResponder());
    auto bar = Keyboard::sharedKeyboard().shortcutBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isCollapsed(*wide));
    ASSERT_EQ(bar->buttons().size(), 1u);
    EXPECT_EQ(bar->buttons()[0]->titleForState(ControlStateNormal), std::string(ShortcutBar::kRepresentativeTitle));
    tapInKeyboard(bar->buttons()[0]);
    EXPECT_TRUE(tapped.empty()) << "the representative only opens its group";
    EXPECT_FALSE(bar->isCollapsed(*wide));
    EXPECT_EQ(bar->buttons().size(), 40u);
    tapInKeyboard(bar->buttonWithTitle("Item 2"));
    EXPECT_EQ(tapped, std::vector<std::string>{"Item 2"});
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
