/*
 * Builds one row of the consent trace list in a tablet or a phone layout, then fills it from a
 * trace or turns it into the caption row. Both layouts set the same fields, so the content and
 * skin code need not know which one is in use. setCustomerTermTrace writes the texts, and
 * loadAsHeader sets a flag that makes later fills leave the captions alone. applySkin ends with
 * another fill, because the status text is built with the label's font and colour of that moment.
 */
#include "consent/CustomerTermTraceTableViewCell.h"

#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "consent/ConsentHelpers.h"
#include "consent/CustomerTermMethods.h"
#include "records/Customer.h"
#include "records/CustomerTermTrace.h"
#include "records/Iuser.h"
#include "records/Store.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr double kRowMargin = 12.0;
constexpr double kColumnGap = 10.0;
constexpr double kArrowSize = 18.0;
constexpr double kPhoneLineGap = 4.0;
// The tablet's columns as parts of the row's width; the status text takes the rest.
constexpr double kDateShare = 0.16;
constexpr double kStoreShare = 0.2;
constexpr double kUserShare = 0.17;
// The rows stand on the list's "editBackgroundColor": their text takes the colour made for it (the inverted text
// colour, 4, is white in the default skin and would vanish there).
constexpr const char* kRowTextColor = "editTextFontColor";
// The header takes its text colour by number and the rows take theirs by name, so the two go
// through different theme calls.
constexpr std::int64_t kHeaderTextColor = 0;
constexpr std::int64_t kArrowTint = 4;
constexpr const char* kArrowImage = "rightArrowButton";

// Creates a label ready for constraints. Autoresizing is switched off because the constraints made
// from it would clash with those of the nib, and a line count of 0 lets long texts wrap without
// limit.
std::shared_ptr<ZOVLabel> label(const std::shared_ptr<ui::View>& parent) {
    auto made = ui::View::create<ZOVLabel>();
    made->setTranslatesAutoresizingMaskIntoConstraints(false);
    made->setNumberOfLines(0);
    parent->addSubview(made);
    return made;
}

}  // namespace

// ---- The nibs: the tablet's row has four columns and the arrow; the phone's stacks date and store over the user
// and the status text. ----

struct CustomerTermTraceTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(bool phone) {
        // The frame is only a starting size; the constraints below lay out the content at the real
        // width.
        auto cell = ui::View::create<CustomerTermTraceTableViewCell>(ui::Rect(0, 0, phone ? 360 : 900, 75));
        const auto& content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);
        auto date = label(main);
        auto store = label(main);
        auto user = label(main);
        auto status = label(main);
        auto arrow = ui::View::create<ZOVImageView>();
        arrow->setTranslatesAutoresizingMaskIntoConstraints(false);
        arrow->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        main->addSubview(arrow);
        // These constraints serve both layouts. Trailing and bottom edges are written from the
        // container to the inner view, so that the margins stay positive numbers.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c{
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            arrow->widthAnchor().constraintEqualToConstant(kArrowSize),
            arrow->heightAnchor().constraintEqualToConstant(kArrowSize),
            main->trailingAnchor().constraintEqualToAnchor(arrow->trailingAnchor(), kRowMargin),
            arrow->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
        };
        if (phone) {
            c.insert(
                c.end(),
                {
                    date->topAnchor().constraintEqualToAnchor(main->topAnchor(), kRowMargin),
                    date->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kRowMargin),
                    store->leadingAnchor().constraintEqualToAnchor(date->trailingAnchor(), kColumnGap),
                    store->topAnchor().constraintEqualToAnchor(date->topAnchor()),
                    arrow->leadingAnchor().constraintGreaterThanOrEqualToAnchor(store->trailingAnchor(), kColumnGap),
                    user->topAnchor().constraintEqualToAnchor(date->bottomAnchor(), kPhoneLineGap),
                    user->topAnchor().constraintGreaterThanOrEqualToAnchor(store->bottomAnchor(), kPhoneLineGap),
                    user->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kRowMargin),
                    arrow->leadingAnchor().constraintGreaterThanOrEqualToAnchor(user->trailingAnchor(), kColumnGap),
                    status->topAnchor().constraintEqualToAnchor(user->bottomAnchor(), kPhoneLineGap),
                    status->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kRowMargin),
                    arrow->leadingAnchor().constraintEqualToAnchor(status->trailingAnchor(), kColumnGap),
                    main->bottomAnchor().constraintEqualToAnchor(status->bottomAnchor(), kRowMargin),
                });
            // The date keeps exactly its natural width, neither squeezed nor stretched. The store
            // name starts right after it and is the one that has to wrap when space is short.
            date->setContentCompressionResistancePriority(ui::kLayoutPriorityRequired,
                                                          ui::LayoutConstraintAxis::Horizontal);
            date->setContentHuggingPriority(ui::kLayoutPriorityRequired, ui::LayoutConstraintAxis::Horizontal);
        } else {
            // At a width of 900 the date gets 144, the store 180 and the user 153. Two margins of
            // 12, four gaps of 10 and the arrow's 18 take 82, which leaves 341 for the status
            // text. The status label has no width of its own, so it absorbs any change in the
            // others.
            c.insert(c.end(), {
                                  date->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kRowMargin),
                                  date->widthAnchor().constraintEqualToAnchor(main->widthAnchor(), kDateShare, 0),
                                  store->leadingAnchor().constraintEqualToAnchor(date->trailingAnchor(), kColumnGap),
                                  store->widthAnchor().constraintEqualToAnchor(main->widthAnchor(), kStoreShare, 0),
                                  user->leadingAnchor().constraintEqualToAnchor(store->trailingAnchor(), kColumnGap),
                                  user->widthAnchor().constraintEqualToAnchor(main->widthAnchor(), kUserShare, 0),
                                  status->leadingAnchor().constraintEqualToAnchor(user->trailingAnchor(), kColumnGap),
                                  arrow->leadingAnchor().constraintEqualToAnchor(status->trailingAnchor(), kColumnGap),
                              });
            // Each label is centred and keeps at least 12 above and below, so the tallest one
            // decides the least row height: a text 60 high needs a row of 84. Equal margins
            // instead would force all four labels to the same height.
            for (const auto& l : {date, store, user, status}) {
                c.push_back(l->topAnchor().constraintGreaterThanOrEqualToAnchor(main->topAnchor(), kRowMargin));
                c.push_back(main->bottomAnchor().constraintGreaterThanOrEqualToAnchor(l->bottomAnchor(), kRowMargin));
                c.push_back(l->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()));
            }
        }
        // Activation comes after all views have been added, since a constraint between two views
        // needs a common ancestor.
        ui::LayoutConstraint::activateConstraints(c);
        // Both layouts must set all these fields, because filling and skinning reach the views
        // only through them.
        cell->m_mainView = main;
        cell->m_curdateLabel = date;
        cell->m_storeLabel = store;
        cell->m_userLabel = user;
        cell->m_termsAndSignatureLabel = status;
        cell->m_arrowImageView = arrow;
        return {cell};
    }
};

// Registers the two layouts under separate names, once however often it is called. The builders
// ignore the argument they are given, since the cell they create holds the views itself.
void CustomerTermTraceTableViewCell::registerNibs() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, [](const auto&) { return CustomerTermTraceTableViewCellNib::build(false); });
        ui::Nib::registerNib(kPhoneNibName, [](const auto&) { return CustomerTermTraceTableViewCellNib::build(true); });
        return true;
    }();
    (void)registered;
}

namespace {
// Registers the nibs at load time; nothing reads the constant afterwards, hence the attribute.
[[maybe_unused]] const bool kCustomerTermTraceTableViewCellNibsRegistered =
    (CustomerTermTraceTableViewCell::registerNibs(), true);
}  // namespace

// ---- Content ----

void CustomerTermTraceTableViewCell::setCustomerTermTrace(const std::shared_ptr<CustomerTermTrace>& trace) {
    // The trace is kept even for a header, but the return below leaves the captions untouched.
    m_customerTermTrace = trace;
    if (m_isHeader) return;
    auto date = curdateLabel();
    auto store = storeLabel();
    auto user = userLabel();
    auto status = termsAndSignatureLabel();
    // Without a trace the texts are emptied, so that a row that showed another trace before does
    // not keep its content.
    if (!trace) {
        for (const auto& l : {date, store, user})
            if (l) l->setText("");
        // The status is set as attributed text elsewhere, so it is cleared the same way.
        if (status) status->setCustomAttributedText(ns::AttributedString());
        return;
    }
    if (date) {
        const ns::Value& when = trace->curdate();
        // Date and time come from two formatters and are joined by a space; a value that is not a
        // date gives an empty text.
        date->setText(when.isDate() ? GlobalFormatters::displayDateFormatter()->stringFromDate(when.dateValue()) + " " +
                                          GlobalFormatters::displayTimeFormatter()->stringFromDate(when.dateValue())
                                    : std::string());
    }
    if (store) {
        auto record = Store::getCachedStore(trace->store().string());
        // A store missing from the cache leaves the column empty; its code is not shown instead.
        store->setText(record ? record->descr().string() : std::string());
    }
    if (user) {
        const std::string code = trace->iuser().string();
        // An empty code skips the lookup. The record may therefore be null, and so may an unknown
        // user's; a missing description becomes an empty text.
        auto record = code.empty() ? nullptr : Iuser::cachedIuserWithCode(code);
        user->setText(Iuser::getDescrForIuser(record.get()).value_or(""));
    }
    if (status) {
        // Font and colour are read from the label now and go into the text, so a later theme
        // change shows only after another fill. The customer is likewise the one known at this
        // moment.
        status->setCustomAttributedText(CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
            trace, customer(), status->font(), status->textColor(), true, false));
    }
}

void CustomerTermTraceTableViewCell::loadAsHeader() {
    // The flag makes setCustomerTermTrace return early and applySkin add the header look. Nothing
    // here resets it, so a cell turned into a header stays one.
    m_isHeader = true;
    const std::pair<std::shared_ptr<ZOVLabel>, const char*> captions[] = {
        {curdateLabel(), "labelDate"},
        {storeLabel(), "labelStore"},
        {userLabel(), "labelIuser"},
        {termsAndSignatureLabel(), "labelTermsAndSignature"}};
    for (const auto& [l, key] : captions)
        if (l) l->applyTranslationKey(key);
    // The arrow is hidden but not removed: its constraints still reserve its width, so the
    // captions stay in line with the columns of the rows.
    if (auto arrow = arrowImageView()) arrow->setHidden(true);
    // Needed here because the skin may already have been applied before the cell became a header.
    applyHeaderSkin();
}

// ---- Skin ----

void CustomerTermTraceTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const UIViewTheme::ViewList labels{curdateLabel(), storeLabel(), userLabel(), termsAndSignatureLabel()};
    UIViewTheme::applyThemeTextColorName(mainView(), kRowTextColor);
    UIViewTheme::applyThemeTextColorNameOnViews(kRowTextColor, labels);
    if (auto arrow = arrowImageView())
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColor(kArrowImage, kImageGroupGlobal, 0, kArrowTint,
                                                                        kColorCategoryBack);
    for (const auto& view : labels) {
        auto l = std::dynamic_pointer_cast<ZOVLabel>(view);
        // The list holds plain views, so each is cast back to a label; a missing one becomes null
        // and is skipped.
        if (!l) continue;
        l->setAdjustsFontSizeToFitWidth(true);
        l->setNumberOfLines(0);
    }
    // This has to follow the row colours set above, which it overwrites; in the other order the
    // captions would end up in the row colour. For a header the fill below then returns without
    // changing a text.
    if (m_isHeader) applyHeaderSkin();
    // The status text is drawn in the label's theme font and colour: build it again in the new ones.
    if (auto trace = customerTermTrace()) setCustomerTermTrace(trace);
}

// Sets colour and font on the main view and on each label. loadAsHeader calls it once, and
// applySkin calls it again whenever the skin is applied to a header.
void CustomerTermTraceTableViewCell::applyHeaderSkin() {
    const UIViewTheme::ViewList labels{curdateLabel(), storeLabel(), userLabel(), termsAndSignatureLabel()};
    UIViewTheme::applyThemeTextColor(mainView(), kHeaderTextColor);
    UIViewTheme::applyThemeFontStyle(mainView(), consenthelpers::kDemiBoldFontStyle, kFontSizeMedium);
    UIViewTheme::applyThemeTextColorOnViews(kHeaderTextColor, labels);
    UIViewTheme::applyThemeFontStyleOnViews(consenthelpers::kDemiBoldFontStyle, kFontSizeMedium, labels);
}

const ns::Class& CustomerTermTraceTableViewCell::staticClass() {
    static const ns::Class cls("CustomerTermTraceTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        // Registering here as well covers a cell created while other files are still initialising,
        // when the constant above may not have run yet; a repeated call does nothing.
        CustomerTermTraceTableViewCell::registerNibs();
        // The device type picks the layout when a cell is created through the class object; the
        // resulting type is the same for both.
        return ZOVTableViewCell::newFromXibName<CustomerTermTraceTableViewCell>(
            GlobalMethods::isIphoneDevice() ? kPhoneNibName : kNibName);
    });
    return cls;
}
const ns::Class& CustomerTermTraceTableViewCell::objectClass() const { return staticClass(); }
