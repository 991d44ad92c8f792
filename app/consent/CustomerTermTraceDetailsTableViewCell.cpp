#include "consent/CustomerTermTraceDetailsTableViewCell.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "consent/ConsentHelpers.h"
#include "records/Term.h"
#include "records/TermLoyaltyPolicy.h"
#include "records/TermVariable.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr double kDetailMargin = 16.0;
constexpr double kDetailLineGap = 6.0;
constexpr double kButtonSideInset = 10.0;
constexpr std::int64_t kRegularStyle = 2;
// The rows stand on a light list: the answer and the button take the edit screens' text colour (the inverted text
// colour, 4, is white in the default skin and would vanish there).
constexpr const char* kStatusTextColor = "editTextFontColor";
constexpr const char* kButtonTextColor = "editTextFontColor";
constexpr std::int64_t kButtonHighlightedBackground = 13;
constexpr std::int64_t kButtonBorderLayerTheme = 10;
constexpr std::int64_t kButtonCornersLayerTheme = 34;
constexpr int kTitleLines = 2;

// The term acceptance screen, found by its class name, in its consent-history mode for the column, switched to the
// language and given the object.
constexpr const char* kTermSelectionClassName = "CustomerTermSelectionViewController";
std::shared_ptr<ZOVViewController> newTermSelectionScreen(const std::string& column, const std::string& language,
                                                          const ns::Value& object) {
    const ns::Class* cls = ns::Class::named(kTermSelectionClassName);
    auto screen = cls ? std::dynamic_pointer_cast<ZOVViewController>(cls->create()) : nullptr;
    if (!screen) return nullptr;
    screen->setValueForKey(ns::Value(true), "loadForConsentHistory");
    screen->setValueForKey(ns::Value(column), "termVariableColumn");
    screen->updateLanguage(language);
    screen->setValueForKey(object, "termVariableModel");
    return screen;
}

}  // namespace

// ---- The nib: title, short text, answer and read-more button, one under the other. ----

struct CustomerTermTraceDetailsTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerTermTraceDetailsTableViewCell>(ui::Rect(0, 0, 700, 180));
        const auto& content = cell->contentView();
        auto title = ui::View::create<ZOVLabel>();
        auto text = ui::View::create<ZOVTextView>();
        auto status = ui::View::create<ZOVLabel>();
        auto readMore = ui::View::create<ZOVButton>();
        for (const std::shared_ptr<ui::View>& v :
             std::vector<std::shared_ptr<ui::View>>{title, text, status, readMore}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        auto readMoreHeight =
            readMore->heightAnchor().constraintEqualToConstant(CustomerTermTraceDetailsTableViewCell::kReadMoreHeight);
        ui::LayoutConstraint::activateConstraints({
            title->topAnchor().constraintEqualToAnchor(content->topAnchor(), kDetailMargin),
            title->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kDetailMargin),
            content->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor(), kDetailMargin),
            text->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), kDetailLineGap),
            text->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kDetailMargin),
            content->trailingAnchor().constraintEqualToAnchor(text->trailingAnchor(), kDetailMargin),
            status->topAnchor().constraintEqualToAnchor(text->bottomAnchor(), kDetailLineGap),
            status->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kDetailMargin),
            content->trailingAnchor().constraintGreaterThanOrEqualToAnchor(status->trailingAnchor(), kDetailMargin),
            readMore->topAnchor().constraintEqualToAnchor(status->bottomAnchor(), kDetailLineGap),
            readMore->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kDetailMargin),
            readMoreHeight,
            content->bottomAnchor().constraintEqualToAnchor(readMore->bottomAnchor(), kDetailMargin),
        });
        cell->m_title = title;
        cell->m_text = text;
        cell->m_status = status;
        cell->m_readMore = readMore;
        cell->m_readMoreHeight = readMoreHeight;
        std::weak_ptr<CustomerTermTraceDetailsTableViewCell> weak = cell;
        readMore->addTarget(
            cell,
            [weak](ui::Control&, ui::Event*) {
                if (auto self = weak.lock()) self->didReadMoreButtonTapped();
            },
            ui::ControlEventTouchUpInside);
        return {cell};
    }
};

void CustomerTermTraceDetailsTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerTermTraceDetailsTableViewCellNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool kCustomerTermTraceDetailsTableViewCellNibRegistered =
    (CustomerTermTraceDetailsTableViewCell::registerNib(), true);
}  // namespace

// ---- Content ----

std::string CustomerTermTraceDetailsTableViewCell::language() const {
    auto parent = parentViewController();
    return parent && !parent->currentLanguage().empty() ? parent->currentLanguage()
                                                        : SettingsBundle::languageSelection().string();
}

void CustomerTermTraceDetailsTableViewCell::setTermVariableModelObject(
    const std::shared_ptr<ModelDataPickerObject>& item) {
    m_item = item;
    m_termVariableColumn.clear();
    auto height = readMoreButtonHeightConstraint();
    if (height) height->setConstant(0);
    auto title = termTitleLabel();
    auto text = termDescrTextView();
    auto status = termStatusLabel();
    if (title) title->setText("");
    if (status) status->setCustomAttributedText(ns::AttributedString());
    if (!item) return;

    const std::shared_ptr<ns::Object> object = item->object().isObject() ? item->object().object() : nullptr;
    std::string titleText, shortText, longText;
    const std::string selected = SettingsBundle::languageSelection().string();
    if (auto loyalty = std::dynamic_pointer_cast<TermLoyaltyPolicy>(object)) {
        titleText = NSStringTranslationAdditions::getLanguageTranslationForLanguage("labelLoyaltyTerms", selected);
        shortText = loyalty->short_descr().string();
        longText = loyalty->descr().string();
        m_termVariableColumn = "term_loyalty_policy";
    } else if (auto term = std::dynamic_pointer_cast<Term>(object)) {
        titleText =
            NSStringTranslationAdditions::getLanguageTranslationForLanguage("labelTermsAndConditions", selected);
        shortText = term->short_descr().string();
        longText = term->descr().string();
        m_termVariableColumn = "term";
    } else if (auto variable = std::dynamic_pointer_cast<TermVariable>(object)) {
        titleText = variable->label().string();
        shortText = variable->short_descr().string();
        longText = variable->descr().string();
        m_termVariableColumn = "term_variable";
    } else {
        return;
    }
    if (title && !titleText.empty()) title->setText(titleText);
    if (text) {
        text->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this()));
        CustomerTermMethods::createAttributedTextForTextview(
            text, shortText.empty() ? ns::Value() : ns::Value(shortText), false);
    }
    if (height) height->setConstant(longText.empty() ? 0 : kReadMoreHeight);
    if (status && item->codeid()) {
        status->setCustomAttributedText(CustomerTermMethods::getAttributedStringForStringAndStatus(
            "", ns::Value(*item->codeid()), status->font(), status->textColor(), false, selected));
    }
}

// ---- Actions ----

std::shared_ptr<ZOVViewController> CustomerTermTraceDetailsTableViewCell::didReadMoreButtonTapped() {
    auto item = termVariableModelObject();
    auto parent = parentViewController();
    if (!item || !parent) return nullptr;
    auto screen = newTermSelectionScreen(m_termVariableColumn, parent->currentLanguage(), item->object());
    if (!screen) return nullptr;
    if (GlobalMethods::isIphoneDevice())
        TopContainerViewController::presentFromBottomVC(screen, 0, parent);
    else
        TopContainerViewController::presentVC(
            screen, parent, ui::Size(),
            ui::EdgeInsets(kReadMoreInsets, kReadMoreInsets, kReadMoreInsets, kReadMoreInsets));
    return screen;
}

void CustomerTermTraceDetailsTableViewCell::didTappedTextViewWithHyperLink(ui::GestureRecognizer& recognizer) {
    CustomerTermMethods::openHyperLinkTappedInTextView(
        recognizer, [this](const std::string& address) { didhyperlinkTappedForURL(address); });
}

void CustomerTermTraceDetailsTableViewCell::didhyperlinkTappedForURL(const std::string& address) {
    if (address.empty()) return;
    CustomerTermMethods::openWebViewControllerForURLString(address, parentViewController());
}

// ---- Skin and language ----

void CustomerTermTraceDetailsTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setClipsToBounds(true);
    if (auto title = termTitleLabel()) {
        if (GlobalMethods::isIphoneDevice()) {
            UIViewTheme::applyThemeFontStyle(title, kRegularStyle, kFontSizeMedium);
            UIViewTheme::applyThemeTextColorName(title, "viewLabelsColor");
        } else {
            UIViewTheme::applyThemeFontStyle(title, consenthelpers::kDemiBoldFontStyle, kFontSizeMedium);
            UIViewTheme::applyThemeTextColorName(title, "editLabelsColor");
        }
        title->setNumberOfLines(kTitleLines);
    }
    if (auto status = termStatusLabel()) {
        UIViewTheme::applyThemeFontStyle(status, consenthelpers::kDemiBoldFontStyle, kFontSizeMedium);
        UIViewTheme::applyThemeTextColorName(status, kStatusTextColor);
    }
    if (auto text = termDescrTextView()) {
        text->setEditable(false);
        text->setScrollEnabled(false);
        text->setContentOffset({0, 0});
        text->setTextContainerInset({0, 0, 0, 0});
        // The short text starts where the title does.
        text->textContainer().lineFragmentPadding = 0;
        UIViewTheme::applyThemeFontStyle(text, kRegularStyle, kFontSizeMedium);
        text->textContainer().setMaximumNumberOfLines(kShortTextLines);
        text->textContainer().setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
        UIViewTheme::applyThemeTextColorName(text, "editTextFontColor");
        text->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this()));
    }
    if (auto button = readMoreButton()) {
        UIViewTheme::applyLayerTheme(button, kButtonBorderLayerTheme);
        UIViewTheme::applyLayerTheme(button, kButtonCornersLayerTheme);
        button->applyThemeTextColorName(kButtonTextColor);
        button->titleLabel()->setAdjustsFontSizeToFitWidth(false);
        button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
        button->setContentEdgeInsets(ui::EdgeInsets(0, kButtonSideInset, 0, kButtonSideInset));
        button->applyThemeFontStyle(kRegularStyle, kFontSizeMedium);
        button->applyThemeBackgroundColor(kButtonHighlightedBackground, ui::ControlStateHighlighted);
    }
    // The status line is drawn in the label's theme font and colour.
    if (auto item = termVariableModelObject()) setTermVariableModelObject(item);
}

void CustomerTermTraceDetailsTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    if (auto button = readMoreButton()) button->applyTranslationKey(consenthelpers::kReadMoreKey, language());
    if (auto status = termStatusLabel()) status->setCustomAttributedText(ns::AttributedString());
    if (auto item = termVariableModelObject()) setTermVariableModelObject(item);
}

const ns::Class& CustomerTermTraceDetailsTableViewCell::staticClass() {
    static const ns::Class cls("CustomerTermTraceDetailsTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        CustomerTermTraceDetailsTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<CustomerTermTraceDetailsTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& CustomerTermTraceDetailsTableViewCell::objectClass() const { return staticClass(); }
