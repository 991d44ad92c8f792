// A tap on a link of a text view is the link's alone: the views around the text view (a list's row, a grid's tile)
// are told the touch was cancelled, so that they do not act on it as well; a tap on the text beside the link reaches
// them as usual.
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

// A view that notes how the touches on it and its subviews ended.
class RecordingRow : public View {
public:
    void touchesEnded(const TouchSet& touches, Event* event) override {
        heard.push_back("ended");
        View::touchesEnded(touches, event);
    }
    void touchesCancelled(const TouchSet& touches, Event* event) override {
        heard.push_back("cancelled");
        View::touchesCancelled(touches, event);
    }
    std::vector<std::string> heard;
};

}  // namespace

TEST(TextViewLinkTakesTheTap, TheViewsAroundHearACancelForALinkAndAnEndForText) {
    ns::Clock::setCurrent(std::make_shared<ns::ManualClock>());
    std::vector<std::string> opened;
    Application::sharedApplication().setOpenURLHandler([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto window = View::create<Window>(Rect(0, 0, 320, 200));
    window->makeKeyAndVisible();
    auto row = View::create<RecordingRow>(Rect(0, 0, 320, 200));
    window->addSubview(row);
    ns::AttributedString text("Read our privacy notice first.");
    text.addAttribute(kLinkAttributeName, ns::Value("https://example.org/privacy"), {9, 14});
    auto view = View::create<TextView>(Rect(10, 20, 300, 100));
    view->setFont(Font::fontWithName("HelveticaNeue", 14));
    view->setEditable(false);
    view->setTextContainerInset({0, 0, 0, 0});
    view->textContainer().lineFragmentPadding = 0;
    view->setAttributedText(text);
    row->addSubview(view);

    const auto tapCharacter = [&](std::size_t offset) {
        TextDefaults d;
        d.font = Font::fontWithName("HelveticaNeue", 14);
        TextLayout layout(text.string(), d);
        layout.setWidth(300);
        const Rect c = layout.caretRectForOffset(offset);
        const Rect next = layout.caretRectForOffset(offset + 1);
        EventInjector::tap(*window, Point(10 + (c.minX() + next.minX()) / 2, 20 + c.minY() + c.height() / 2));
    };
    struct Case {
        const char* what;
        std::size_t offset;
        const char* heard;
        std::size_t opened;
    };
    const Case cases[] = {{"on the link", 12, "cancelled", 1}, {"beside it", 2, "ended", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        row->heard.clear();
        tapCharacter(c.offset);
        EXPECT_EQ(row->heard, std::vector<std::string>{c.heard});
        EXPECT_EQ(opened.size(), c.opened);
    }
    Application::sharedApplication().setOpenURLHandler(nullptr);
    window.reset();
    ns::Clock::setCurrent(nullptr);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
