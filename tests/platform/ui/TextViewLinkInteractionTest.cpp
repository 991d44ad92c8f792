// A tap on a link of a text view that shows its text (selectable, not editable): the delegate is asked whether the
// view may follow the address, and only a yes opens it through the application; a tap beside the link, on an editable
// view or on a text that cannot be selected asks nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ui/Application.h"
#include "ui/EventInjector.h"
#include "ui/TextLayout.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

constexpr const char* kAddress = "https://example.org/privacy";

struct AskingDelegate : TextViewDelegate {
    bool answer = false;
    std::vector<std::pair<std::string, ns::Range>> asked;
    bool textViewShouldInteractWithURL(TextView&, const std::string& url, ns::Range range) override {
        asked.emplace_back(url, range);
        return answer;
    }
};

class TextViewLinkInteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(std::make_shared<ns::ManualClock>());
        Application::sharedApplication().setOpenURLHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        window = View::create<Window>(Rect(0, 0, 320, 200));
        window->makeKeyAndVisible();
        ns::AttributedString text("Read our privacy notice first.");
        text.addAttribute(kLinkAttributeName, ns::Value(kAddress), {9, 14});
        view = View::create<TextView>(Rect(10, 20, 300, 100));
        view->setFont(Font::fontWithName("HelveticaNeue", 14));
        view->setEditable(false);
        view->setTextContainerInset({0, 0, 0, 0});
        view->textContainer().lineFragmentPadding = 0;
        view->setAttributedText(text);
        window->addSubview(view);
        view->setDelegate(delegate);
    }
    void TearDown() override {
        Application::sharedApplication().setOpenURLHandler(nullptr);
        window.reset();
        ns::Clock::setCurrent(nullptr);
    }
    // A tap in the middle of the character at that offset of the text.
    void tapCharacter(std::size_t offset) {
        TextDefaults d;
        d.font = Font::fontWithName("HelveticaNeue", 14);
        TextLayout layout(view->attributedText() ? view->attributedText()->string() : "", d);
        layout.setWidth(300);
        const Rect c = layout.caretRectForOffset(offset);
        const Rect next = layout.caretRectForOffset(offset + 1);
        EventInjector::tap(*window, Point(10 + (c.minX() + next.minX()) / 2, 20 + c.minY() + c.height() / 2));
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<TextView> view;
    std::shared_ptr<AskingDelegate> delegate = std::make_shared<AskingDelegate>();
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(TextViewLinkInteractionTest, TheDelegateDecidesWhetherATappedLinkIsFollowed) {
    struct Case {
        bool answer;
        std::size_t expectedOpened;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        delegate->asked.clear();
        opened.clear();
        delegate->answer = c.answer;
        tapCharacter(12);  // the "v" of "privacy"
        ASSERT_EQ(delegate->asked.size(), 1u) << "answer " << c.answer;
        EXPECT_EQ(delegate->asked[0].first, kAddress);
        EXPECT_EQ(delegate->asked[0].second, (ns::Range{9, 14})) << "the link's whole range";
        EXPECT_EQ(opened.size(), c.expectedOpened) << "answer " << c.answer;
    }
}

TEST_F(TextViewLinkInteractionTest, TapsThatAreNoLinkTapsAskNothing) {
    delegate->answer = true;
    tapCharacter(2);  // "Read": no link
    EXPECT_TRUE(delegate->asked.empty());

    view->setSelectable(false);  // a text whose taps a recogniser of its own handles
    tapCharacter(12);
    EXPECT_TRUE(delegate->asked.empty());

    view->setSelectable(true);
    view->setEditable(true);  // typed text: the tap places the caret
    tapCharacter(12);
    EXPECT_TRUE(delegate->asked.empty());
    EXPECT_TRUE(opened.empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
