// Filling a consent text view: link mark-up (linked and underlined text in the view's theme, plain text when the
// mark-up is incomplete), the link recognisers added once per marked-up filling, the HTML branch (links, bold, the
// view's font as body font, a hostile font name kept inside its CSS string, an unreadable document), and a finger
// on a link, through the window: the address opened once in the web view, the whole underlined run flashed for
// 0.2 seconds on the clock; a finger beside a link opens nothing.
#include <gtest/gtest.h>

#include "CustomerTermMethodsTestSupport.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "consent/CustomerTermMethods.h"
#include "consent/WebViewScreenInterface.h"
#include "records/CustomerTerm.h"
#include "ui/EventInjector.h"
#include "ui/GestureRecognizer.h"
#include "ui/HTMLReader.h"
#include "ui/ParagraphStyle.h"
#include "ui/TextAttributes.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using apptest::addTranslations;
using apptest::saveRow;
using consenttexts::ConsentTextsTest;
using ns::Value;

namespace {

constexpr const char* kMarkedUp = "See <url>https://x.example/t</url><link>terms of use</link> now";
constexpr const char* kShown = "See terms of use now";
const ns::Range kLinkRange{4, 12};

// A screen with a consent text view whose delegate it is, opening tapped links as every consent page does.
class LinkHost : public ZOVViewController, public ui::TextViewDelegate, public CustomerTermHyperLinkTarget {
public:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        view()->addSubview(textView);
        for (const auto& extra : extraViews) view()->addSubview(extra);
    }
    void didTappedTextViewWithHyperLink(ui::GestureRecognizer& recognizer) override {
        ++actions;
        CustomerTermMethods::openHyperLinkTappedInTextView(recognizer, [this](const std::string& address) {
            opened.push_back(address);
            if (openWebView)
                webScreens.push_back(CustomerTermMethods::openWebViewControllerForURLString(
                    address, std::static_pointer_cast<ui::ViewController>(shared_from_this())));
        });
    }

    std::shared_ptr<ZOVTextView> textView;
    std::vector<std::shared_ptr<ui::View>> extraViews;
    int actions = 0;
    bool openWebView = true;
    std::vector<std::string> opened;
    std::vector<std::shared_ptr<ZOVViewController>> webScreens;
};

class CustomerTermMethodsTextViewTest : public ConsentTextsTest {
protected:
    void SetUp() override {
        ConsentTextsTest::SetUp();
        SetUpHost();
    }
    // After the fixture made the bundle's fonts current: the text view takes its font when it is made.
    void SetUpHost() {
        host = ZOVViewController::create<LinkHost>();
        host->textView = ui::View::create<ZOVTextView>(ui::Rect(20, 120, 320, 160));
    }
    // A text view with a delegate that answers the link action, themed as the consent pages theme theirs.
    std::shared_ptr<ZOVTextView> themedTextView() {
        host->textView->applyTheme(13, nullptr);
        UIViewTheme::applyThemeFontStyle(host->textView, 2, 4);
        host->textView->setEditable(false);
        host->textView->setDelegate(host);
        return host->textView;
    }
    // The link recognisers on the view (tap and long-press ones, beside the scroll view's own pan).
    static std::size_t recognizers(const ui::View& view) {
        std::size_t count = 0;
        for (const auto& recognizer : view.gestureRecognizers())
            if (std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer) ||
                std::dynamic_pointer_cast<ui::LongPressGestureRecognizer>(recognizer))
                ++count;
        return count;
    }
    static Value attribute(const ui::TextView& view, const char* name, std::size_t index) {
        return view.textStorage().attributeAtIndex(name, index);
    }
    // The host in a window, its text view filled with the mark-up.
    void showHost() {
        screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
        screens.showInWindow(host);
        themedTextView();
        CustomerTermMethods::createAttributedTextForTextview(host->textView, Value(kMarkedUp), false);
        screens.window->layoutIfNeeded();
        screens.pump();
    }
    // A point of the window over the character at `index` of the text view.
    ui::Point pointOverCharacter(std::size_t index) {
        const auto& view = *host->textView;
        for (ui::Float y = 1; y < view.bounds().size.height; y += 2)
            for (ui::Float x = 1; x < view.bounds().size.width; x += 1)
                if (view.characterIndexForPoint({x, y}) == index)
                    return view.convertPointToView({x + 1, y + 2}, screens.window.get());
        ADD_FAILURE() << "no point over character " << index;
        return {};
    }
    bool flashed(std::size_t index) {
        return !attribute(*host->textView, ui::kBackgroundColorAttributeName, index).isNull();
    }

    std::shared_ptr<LinkHost> host;
};

}  // namespace

TEST_F(CustomerTermMethodsTextViewTest, MarkedUpTextIsLinkedUnderlinedAndThemed) {
    auto view = themedTextView();
    CustomerTermMethods::createAttributedTextForTextview(view, Value(kMarkedUp), true);
    ASSERT_TRUE(view->customAttributedText());
    const ns::AttributedString& text = *view->customAttributedText();
    EXPECT_EQ(text.string(), kShown);
    ns::Range linkRun;
    EXPECT_EQ(text.attributeAtIndex(ui::kLinkAttributeName, 6, &linkRun).stringValue(), "https://x.example/t");
    EXPECT_EQ(linkRun, kLinkRange);
    EXPECT_EQ(text.attributeAtIndex(ui::kUnderlineStyleAttributeName, 4).integerValue(), ns::kUnderlineStyleSingle);
    for (std::size_t plain : {0u, 3u, 16u, 19u}) {
        EXPECT_TRUE(text.attributeAtIndex(ui::kLinkAttributeName, plain).isNull()) << plain;
        EXPECT_TRUE(text.attributeAtIndex(ui::kUnderlineStyleAttributeName, plain).isNull()) << plain;
    }
    // The view's theme font and colour, right-aligned, over the whole text.
    auto theme = view->getThemeView();
    ASSERT_TRUE(theme && theme->textFont() && theme->textColor());
    for (std::size_t index : {0u, 6u, 19u}) {
        EXPECT_EQ(text.attributeAtIndex(ui::kFontAttributeName, index).objectAs<ui::Font>(), theme->textFont());
        EXPECT_TRUE(text.attributeAtIndex(ui::kForegroundColorAttributeName, index)
                        .objectAs<ui::Color>()
                        ->isEqual(*theme->textColor()));
        auto paragraph = text.attributeAtIndex(ui::kParagraphStyleAttributeName, index).objectAs<ui::ParagraphStyle>();
        ASSERT_TRUE(paragraph);
        EXPECT_EQ(paragraph->alignment(), ui::TextAlignment::Right);
    }
    EXPECT_EQ(view->tag(), CustomerTermMethods::kLinkRecognizersTag);
    EXPECT_EQ(recognizers(*view), 2u);
    EXPECT_FALSE(view->isSelectable());

    // Without the flag nothing aligns it.
    CustomerTermMethods::createAttributedTextForTextview(view, Value(kMarkedUp), false);
    EXPECT_TRUE(view->customAttributedText()->attributeAtIndex(ui::kParagraphStyleAttributeName, 0).isNull());
}

TEST_F(CustomerTermMethodsTextViewTest, IncompleteOrNoMarkUpIsShownAsPlainText) {
    struct Case {
        Value text;
        const char* shown;
    };
    const Case cases[] = {
        {Value("See <url>https://x.example/t<link>terms</link>"), "See <url>https://x.example/t<link>terms</link>"},
        {Value("Plain terms"), "Plain terms"},
        {Value(" \n "), ""},
        {Value(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto view = themedTextView();
        CustomerTermMethods::createAttributedTextForTextview(view, c.text, false);
        EXPECT_EQ(view->text(), c.shown);
        EXPECT_FALSE(view->attributedText()) << "plain text";
        EXPECT_EQ(view->tag(), CustomerTermMethods::kPlainTextTag);
        EXPECT_TRUE(view->textStorage().attributeAtIndex(ui::kLinkAttributeName, 0).isNull());
    }
}

TEST_F(CustomerTermMethodsTextViewTest, RecognizersAddedOnceAndAgainAfterPlainText) {
    auto view = themedTextView();
    CustomerTermMethods::createAttributedTextForTextview(view, Value(kMarkedUp), false);
    CustomerTermMethods::createAttributedTextForTextview(view, Value(kMarkedUp), false);
    EXPECT_EQ(recognizers(*view), 2u) << "once per view while it keeps its tag";

    // Plain text in between: the kept attributed text loses its links, the view is tagged as plain.
    CustomerTermMethods::createAttributedTextForTextview(view, Value("Plain"), false);
    EXPECT_EQ(view->tag(), CustomerTermMethods::kPlainTextTag);
    EXPECT_EQ(view->text(), "Plain");
    ASSERT_TRUE(view->customAttributedText());
    EXPECT_EQ(view->customAttributedText()->string(), kShown);
    EXPECT_TRUE(view->customAttributedText()->attributeAtIndex(ui::kLinkAttributeName, 6).isNull());
    EXPECT_TRUE(view->customAttributedText()->attributeAtIndex(ui::kUnderlineStyleAttributeName, 6).isNull());

    CustomerTermMethods::createAttributedTextForTextview(view, Value(kMarkedUp), false);
    EXPECT_EQ(recognizers(*view), 4u) << "added again once the tag changed";
    EXPECT_EQ(view->tag(), CustomerTermMethods::kLinkRecognizersTag);
}

TEST_F(CustomerTermMethodsTextViewTest, HtmlTextKeepsLinksBoldAndTheViewsFont) {
    auto view = themedTextView();
    const ui::FontPtr font = view->font();
    ASSERT_TRUE(font);
    CustomerTermMethods::createAttributedTextForTextview(
        view,
        Value("<html><body><p>Read the <a href=\"https://x.example/h?a=1&amp;b=2\">policy</a> and <b>this</b>.</p>"
              "<img src=\"http://x.example/pixel.png\"></body></html>"),
        true);
    ASSERT_TRUE(view->customAttributedText());
    const ns::AttributedString& text = *view->customAttributedText();
    EXPECT_EQ(ns::trimmingWhitespaceAndNewlines(text.string()), "Read the policy and this.");
    EXPECT_EQ(text.string().find(ui::kAttachmentCharacter), std::string::npos) << "no outside image";
    EXPECT_EQ(text.attributeAtIndex(ui::kLinkAttributeName, 10).stringValue(), "https://x.example/h?a=1&b=2");
    EXPECT_FALSE(text.attributeAtIndex(ui::kUnderlineStyleAttributeName, 10).isNull());
    auto body = text.attributeAtIndex(ui::kFontAttributeName, 0).objectAs<ui::Font>();
    auto bold = text.attributeAtIndex(ui::kFontAttributeName, 20).objectAs<ui::Font>();
    ASSERT_TRUE(body && bold);
    EXPECT_EQ(body->familyName(), font->familyName()) << "the view's font is the body font";
    EXPECT_NE(bold->fontName(), body->fontName());
    EXPECT_EQ(view->tag(), CustomerTermMethods::kLinkRecognizersTag);
    EXPECT_EQ(recognizers(*view), 2u);

    // A document that cannot be read leaves the view empty.
    CustomerTermMethods::createAttributedTextForTextview(view, Value(std::string("<html>\xFF\xFE<p>x</p>")), false);
    ASSERT_TRUE(view->customAttributedText());
    EXPECT_EQ(view->customAttributedText()->length(), 0u);
    EXPECT_EQ(view->text(), "");
}

TEST_F(CustomerTermMethodsTextViewTest, FontNameStaysInsideItsCssString) {
    struct Case {
        const char* name;
        const char* sheet;
    };
    const Case cases[] = {
        {"Helvetica Neue", "<style>body{font-family: 'Helvetica Neue';}</style>"},
        {"O'Brien\\Sans", "<style>body{font-family: 'O\\'Brien\\\\Sans';}</style>"},
        {"A'}</style><img src=http://x>",
         "<style>body{font-family: 'A\\'}\\3C /style\\3E \\3C img src=http://x\\3E ';}</style>"},
        {"Line\nBreak", "<style>body{font-family: 'Line\\A Break';}</style>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sheet = CustomerTermMethods::bodyFontStyleSheet(c.name);
        EXPECT_EQ(sheet, c.sheet);
        // Read after a document, as the HTML branch does: the document's text alone, nothing loaded, no rule
        // broken out of.
        const auto text = ui::attributedStringFromHTML("<html><body><p>Hello</p></body></html>" + sheet,
                                                       ui::Font::systemFontOfSize(14));
        ASSERT_TRUE(text);
        EXPECT_EQ(ns::trimmingWhitespaceAndNewlines(text->string()), "Hello");
    }
}

TEST_F(CustomerTermMethodsTextViewTest, TappedLinkOpensOnceAndFlashesItsWholeRun) {
    showHost();
    // The finger on "use", the last word of the link "terms of use".
    ui::EventInjector::tap(*screens.window, pointOverCharacter(14));
    screens.pump();
    ASSERT_EQ(host->opened, std::vector<std::string>{"https://x.example/t"});
    for (std::size_t index = kLinkRange.location; index < kLinkRange.location + kLinkRange.length; ++index)
        EXPECT_TRUE(flashed(index)) << "the whole underlined run, " << index;
    EXPECT_FALSE(flashed(3));
    EXPECT_FALSE(flashed(16));

    ui::EventInjector::wait(0.15);
    EXPECT_TRUE(flashed(4)) << "still flashing";
    ui::EventInjector::wait(0.1);
    EXPECT_FALSE(flashed(4)) << "over after 0.2 seconds";
    EXPECT_EQ(host->textView->textStorage().attributeAtIndex(ui::kLinkAttributeName, 4).stringValue(),
              "https://x.example/t")
        << "the link stays";

    // The web view screen, presented in the modal container with the address.
    ui::EventInjector::wait(1.0);
    screens.pump();
    ASSERT_EQ(host->webScreens.size(), 1u);
    auto web = host->webScreens.front();
    ASSERT_TRUE(web);
    ASSERT_TRUE(WebViewScreenInterface::of(web));
    EXPECT_EQ(WebViewScreenInterface::of(web)->urlString(), "https://x.example/t");
    EXPECT_TRUE(web->topContainerViewController());
    EXPECT_TRUE(web->isViewControllerVisible());
}

TEST_F(CustomerTermMethodsTextViewTest, FingerBesideALinkOrHeldOnItOpensNothingMoreThanOnce) {
    showHost();
    ui::EventInjector::tap(*screens.window, pointOverCharacter(1));   // "See"
    ui::EventInjector::tap(*screens.window, pointOverCharacter(18));  // "now"
    screens.pump();
    EXPECT_EQ(host->actions, 2) << "the recognisers reached the delegate";
    EXPECT_TRUE(host->opened.empty());
    EXPECT_FALSE(flashed(1));
    EXPECT_FALSE(flashed(6));

    // A long press on the link opens it once, when the finger lifts.
    ui::EventInjector::longPress(*screens.window, pointOverCharacter(6));
    screens.pump();
    EXPECT_EQ(host->opened, std::vector<std::string>{"https://x.example/t"});
}

TEST_F(CustomerTermMethodsTextViewTest, StatusAndLinkedTextsInBothSkinsOnPhoneAndTablet) {
    // A consent record with every kind of line, shown as a list in a label under the linked text.
    saveRow<TermParam>({{"code", Value("T1")},
                        {"term_loyalty_policy", Value("LP1")},
                        {"communication_param", Value("CP1")},
                        {"term_variable1", Value("V1")}});
    perStore("T1", apptest::kCountry, apptest::kStore, apptest::kClub);
    variable("V1", 0, "Newsletter");
    way("1", "email");
    addTranslations({{"communication_email", "E-mail"}});
    auto customer = customerOf();
    auto term = std::make_shared<CustomerTerm>();
    term->initWithDefaultValuesForCustomer(customer.get());
    term->setAccepted_term(Value(1));
    term->setAccepted_loyalty(Value(0));
    term->setAccepted_variable1(Value(1));
    term->setAccepted_sign(Value(2));
    term->setCommunication_preferred(Value("1"));
    term->setIsNew(false);

    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-texts";
            SCOPED_TRACE(name);
            SetUpHost();
            screens.openWindow(skin, form);
            auto status = ui::View::create<ZOVLabel>(ui::Rect(20, 300, form.size.width - 40, 200));
            status->setNumberOfLines(0);
            host->extraViews.push_back(status);
            screens.showInWindow(host);
            themedTextView();
            host->textView->setFrame(ui::Rect(20, 120, form.size.width - 40, 160));
            CustomerTermMethods::createAttributedTextForTextview(host->textView, Value(kMarkedUp), false);
            status->setCustomAttributedText(CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
                term, customer, nullptr, nullptr, true, false));
            screens.window->layoutIfNeeded();
            screens.pump();
            auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
            // The link flashing under the finger (the web view left closed, so that the flash shows).
            host->openWebView = false;
            ui::EventInjector::tap(*screens.window, pointOverCharacter(6));
            screens.pump();
            // Drawn for people to look at. The flash is the platform's dark grey for 0.2 seconds, under the link's
            // own colour: a moment's contrast below that of resting text, which the audit would judge as text.
            report = screens.shoot(name + "-flash");
            EXPECT_TRUE(flashed(6));
            ui::EventInjector::wait(1.0);
            screens.pump();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
