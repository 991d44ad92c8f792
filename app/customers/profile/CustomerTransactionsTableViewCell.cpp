#include "customers/profile/CustomerTransactionsTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "Categories/NSIndexPathAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Progress/ProgressCircleView.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "customers/profile/CustomerTransactionObject.h"
#include "ns/Format.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr double kTransactionRowMargin = 16;
constexpr double kTransactionColumnGap = 8;
constexpr double kDateWidth = 104;
constexpr double kTransactionCodeWidth = 84;
constexpr double kQtyWidth = 64;
constexpr double kValueWidth = 96;
constexpr double kRemainingWidth = 44;
constexpr double kCircleSide = 36;
constexpr double kBulletSide = 10;
constexpr double kButtonWidth = 44;
constexpr double kDisclosureArrowSide = 18;
constexpr double kMoreInfoHeight = 100;

// Separator styles of the themed cell: the phone rows' line, and the header row's.
constexpr std::uint64_t kPhoneSeparatorStyle = 11;
constexpr std::uint64_t kHeaderSeparatorStyle = 10;
// Text colour themes: the default and the inverted one.
constexpr std::int64_t kDefaultTextColor = 0;
// The bullet is round: corners of half its height.
constexpr std::int64_t kBulletLayerTheme = 34;

constexpr const char* kTransactionRowBackground = "defaultListCellBackgroundColor";
constexpr const char* kClearBackground = "clearBackgroundColor";
constexpr const char* kDataFont = "labelTableViewData";
constexpr const char* kTitleFont = "labelTableViewTitle";
constexpr const char* kHeaderFont = "labelTableViewHeader";
constexpr const char* kListHeaderBackground = "tableHeaderListBackgroundColor";
constexpr const char* kDescriptionColor = "transactionListRowProductDescription";
constexpr const char* kCodeColor = "transactionListRowProductCode";
constexpr const char* kQuantityColor = "transactionListRowProductQuantity";
constexpr const char* kValueColor = "transactionListRowProductValue";
constexpr const char* kSummaryColor = "transactionSummaryTitleColor";
constexpr const char* kDisclosureArrowImage = "rightArrowButton";
constexpr const char* kArrowColor = "editArrowListColor";

using Constraint = std::shared_ptr<ui::LayoutConstraint>;

std::shared_ptr<ZOVLabel> newLabel(const std::shared_ptr<ui::View>& parent) {
    auto label = ui::View::create<ZOVLabel>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setNumberOfLines(1);
    parent->addSubview(label);
    return label;
}

template <class V>
std::shared_ptr<V> newView(const std::shared_ptr<ui::View>& parent) {
    auto view = ui::View::create<V>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

using customerhelpers::groupedNumberText;
using customerhelpers::kDemiBoldFontStyle;
using customerhelpers::twoDecimalsText;

// The WCAG contrast of two colours (1 to 21).
double contrast(const ui::Color& a, const ui::Color& b) {
    const auto luminance = [](const ui::Color& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Text below this contrast with its background is hard to read in a store's light.
constexpr double kReadableContrast = 4.5;

void show(const std::shared_ptr<ui::View>& view, bool shown) {
    if (view) view->setAlpha(shown ? 1 : 0);
}

}  // namespace

// The row: the main part (its height kept as a constraint) over the more-info area. The main part is laid out in
// columns on a tablet and stacked on a phone (and always in the phone nib): description over date and code at the
// leading side, value over quantity before the remaining days and the arrow.
struct CustomerTransactionsTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(bool phoneNib) {
        const bool stacked = phoneNib || GlobalMethods::isIphoneDevice();
        const double rowHeight = phoneNib ? CustomerTransactionsTableViewCell::kStackedRowHeight
                                          : CustomerTransactionsTableViewCell::kRowHeight;
        auto cell = ui::View::create<CustomerTransactionsTableViewCell>(
            ui::Rect(0, 0, GlobalMethods::isIphoneDevice() ? 375 : 768, rowHeight + kMoreInfoHeight));
        cell->m_stacked = stacked;
        const auto& content = cell->contentView();
        content->setClipsToBounds(true);

        auto main = newView<ZOVView>(content);
        auto date = newLabel(main);
        auto code = newLabel(main);
        auto descr = newLabel(main);
        auto qty = newLabel(main);
        auto value = newLabel(main);
        qty->setTextAlignment(ui::TextAlignment::Right);
        value->setTextAlignment(ui::TextAlignment::Right);
        auto remaining = newView<ZOVView>(main);
        auto circle = newView<ProgressCircleView>(remaining);
        auto days = newLabel(remaining);
        days->setTextAlignment(ui::TextAlignment::Center);
        auto bullet = newView<ZOVImageView>(remaining);
        auto arrow = newView<ZOVImageView>(main);
        arrow->setContentMode(ui::ViewContentMode::Center);
        auto helper = newLabel(main);
        auto button = newView<ZOVButton>(main);
        auto mainHeight = main->heightAnchor().constraintEqualToConstant(rowHeight);

        std::vector<Constraint> c{
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            mainHeight,
            // The arrow and the more-info button at the trailing edge, the remaining days before them.
            main->trailingAnchor().constraintEqualToAnchor(button->trailingAnchor()),
            button->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(button->bottomAnchor()),
            button->widthAnchor().constraintEqualToConstant(kButtonWidth),
            arrow->centerXAnchor().constraintEqualToAnchor(button->centerXAnchor()),
            arrow->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            arrow->widthAnchor().constraintEqualToConstant(kDisclosureArrowSide),
            arrow->heightAnchor().constraintEqualToConstant(kDisclosureArrowSide),
            helper->trailingAnchor().constraintEqualToAnchor(button->leadingAnchor()),
            helper->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            helper->widthAnchor().constraintEqualToConstant(0),
            button->leadingAnchor().constraintEqualToAnchor(remaining->trailingAnchor()),
            remaining->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(remaining->bottomAnchor()),
            remaining->widthAnchor().constraintEqualToConstant(kRemainingWidth),
            circle->centerXAnchor().constraintEqualToAnchor(remaining->centerXAnchor()),
            circle->centerYAnchor().constraintEqualToAnchor(remaining->centerYAnchor()),
            circle->widthAnchor().constraintEqualToConstant(kCircleSide),
            circle->heightAnchor().constraintEqualToConstant(kCircleSide),
            bullet->centerXAnchor().constraintEqualToAnchor(remaining->centerXAnchor()),
            bullet->widthAnchor().constraintEqualToConstant(kBulletSide),
            bullet->heightAnchor().constraintEqualToConstant(kBulletSide),
            days->centerXAnchor().constraintEqualToAnchor(remaining->centerXAnchor()),
            days->topAnchor().constraintEqualToAnchor(bullet->bottomAnchor(), 3),
            days->widthAnchor().constraintEqualToAnchor(remaining->widthAnchor()),
            bullet->bottomAnchor().constraintEqualToAnchor(remaining->centerYAnchor(), -2),
        };
        if (stacked) {
            c.insert(c.end(),
                     {
                         descr->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kTransactionRowMargin),
                         descr->topAnchor().constraintEqualToAnchor(main->topAnchor(), 5),
                         value->leadingAnchor().constraintGreaterThanOrEqualToAnchor(descr->trailingAnchor(),
                                                                                     kTransactionColumnGap),
                         date->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kTransactionRowMargin),
                         main->bottomAnchor().constraintEqualToAnchor(date->bottomAnchor(), 5),
                         // A line without a date keeps the line's height, so the code and quantity stay inside.
                         date->heightAnchor().constraintGreaterThanOrEqualToAnchor(code->heightAnchor()),
                         code->leadingAnchor().constraintEqualToAnchor(date->trailingAnchor(), kTransactionColumnGap),
                         code->centerYAnchor().constraintEqualToAnchor(date->centerYAnchor()),
                         qty->leadingAnchor().constraintGreaterThanOrEqualToAnchor(code->trailingAnchor(),
                                                                                   kTransactionColumnGap),
                         value->trailingAnchor().constraintEqualToAnchor(remaining->leadingAnchor(), -4),
                         value->topAnchor().constraintEqualToAnchor(main->topAnchor(), 5),
                         qty->trailingAnchor().constraintEqualToAnchor(remaining->leadingAnchor(), -4),
                         qty->centerYAnchor().constraintEqualToAnchor(date->centerYAnchor()),
                         value->widthAnchor().constraintGreaterThanOrEqualToConstant(56),
                     });
            descr->setContentCompressionResistancePriority(ui::kLayoutPriorityDefaultLow,
                                                           ui::LayoutConstraintAxis::Horizontal);
            code->setContentCompressionResistancePriority(ui::kLayoutPriorityDefaultLow,
                                                          ui::LayoutConstraintAxis::Horizontal);
        } else {
            c.insert(
                c.end(),
                {
                    date->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kTransactionRowMargin),
                    date->widthAnchor().constraintEqualToConstant(kDateWidth),
                    code->leadingAnchor().constraintEqualToAnchor(date->trailingAnchor(), kTransactionColumnGap),
                    code->widthAnchor().constraintEqualToConstant(kTransactionCodeWidth),
                    descr->leadingAnchor().constraintEqualToAnchor(code->trailingAnchor(), kTransactionColumnGap),
                    qty->leadingAnchor().constraintEqualToAnchor(descr->trailingAnchor(), kTransactionColumnGap),
                    qty->widthAnchor().constraintEqualToConstant(kQtyWidth),
                    value->leadingAnchor().constraintEqualToAnchor(qty->trailingAnchor(), kTransactionColumnGap),
                    value->widthAnchor().constraintEqualToConstant(kValueWidth),
                    remaining->leadingAnchor().constraintEqualToAnchor(value->trailingAnchor(), kTransactionColumnGap),
                });
            for (const auto& label : {date, code, descr, qty, value})
                c.push_back(label->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()));
            descr->setContentCompressionResistancePriority(ui::kLayoutPriorityDefaultLow,
                                                           ui::LayoutConstraintAxis::Horizontal);
        }

        // The more-info area, each fact a caption over its value. A tablet has two lines: store, user and
        // justification; then price, discount and gift (group 2) beside the notes (group 3). A phone has three
        // narrower lines: store and user; justification beside the notes (group 3); price, discount and gift
        // (group 2).
        auto more = newView<ZOVView>(content);
        auto more2 = newView<ZOVView>(more);
        auto more3 = newView<ZOVView>(more);
        const bool narrow = GlobalMethods::isIphoneDevice();
        const double line = narrow ? kMoreInfoHeight / 3 : kMoreInfoHeight / 2;
        const double factInset = narrow ? 8 : kTransactionRowMargin;
        c.insert(c.end(), {
                              more->topAnchor().constraintEqualToAnchor(main->bottomAnchor()),
                              more->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
                              content->trailingAnchor().constraintEqualToAnchor(more->trailingAnchor()),
                              more->heightAnchor().constraintEqualToConstant(kMoreInfoHeight),
                              more2->heightAnchor().constraintEqualToConstant(line),
                              more3->heightAnchor().constraintEqualToConstant(line),
                              more->trailingAnchor().constraintEqualToAnchor(more3->trailingAnchor()),
                          });
        if (narrow) {
            c.insert(c.end(), {
                                  more2->topAnchor().constraintEqualToAnchor(more->topAnchor(), 2 * line),
                                  more2->leadingAnchor().constraintEqualToAnchor(more->leadingAnchor()),
                                  more->trailingAnchor().constraintEqualToAnchor(more2->trailingAnchor()),
                                  more3->topAnchor().constraintEqualToAnchor(more->topAnchor(), line),
                                  more3->widthAnchor().constraintEqualToAnchor(more->widthAnchor(), 0.5, 0),
                              });
        } else {
            c.insert(c.end(), {
                                  more2->topAnchor().constraintEqualToAnchor(more->topAnchor(), line),
                                  more2->leadingAnchor().constraintEqualToAnchor(more->leadingAnchor()),
                                  more2->widthAnchor().constraintEqualToAnchor(more->widthAnchor(), 0.6, 0),
                                  more3->topAnchor().constraintEqualToAnchor(more2->topAnchor()),
                                  more3->leadingAnchor().constraintEqualToAnchor(more2->trailingAnchor()),
                              });
        }
        struct Fact {
            std::shared_ptr<ZOVLabel> title, value;
        };
        // `count` columns of `share` of the parent's width each, from the leading edge, on the line at `top`.
        const auto row = [&](const std::shared_ptr<ui::View>& parent, double top, int count, double share) {
            std::vector<Fact> facts;
            std::shared_ptr<ui::View> previous;
            for (int i = 0; i < count; ++i) {
                auto column = newView<ui::View>(parent);
                Fact f{newLabel(column), newLabel(column)};
                c.insert(c.end(),
                         {
                             column->topAnchor().constraintEqualToAnchor(parent->topAnchor(), top),
                             column->heightAnchor().constraintEqualToConstant(line),
                             column->widthAnchor().constraintEqualToAnchor(parent->widthAnchor(), share, 0),
                             previous ? column->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor())
                                      : column->leadingAnchor().constraintEqualToAnchor(parent->leadingAnchor()),
                             f.title->topAnchor().constraintEqualToAnchor(column->topAnchor(), narrow ? 1 : 4),
                             f.title->leadingAnchor().constraintEqualToAnchor(column->leadingAnchor(), factInset),
                             column->trailingAnchor().constraintEqualToAnchor(f.title->trailingAnchor(), 4),
                             f.value->topAnchor().constraintEqualToAnchor(f.title->bottomAnchor(), narrow ? 0 : 2),
                             f.value->leadingAnchor().constraintEqualToAnchor(column->leadingAnchor(), factInset),
                             column->trailingAnchor().constraintEqualToAnchor(f.value->trailingAnchor(), 4),
                         });
                previous = column;
                facts.push_back(f);
            }
            return facts;
        };
        std::vector<Fact> first, second, notes;
        Fact justification;
        if (narrow) {
            first = row(more, 0, 2, 0.5);
            justification = row(more, line, 1, 0.5).front();
            notes = row(more3, 0, 1, 1.0);
            second = row(more2, 0, 3, 1.0 / 3);
        } else {
            first = row(more, 0, 3, 1.0 / 3);
            justification = first[2];
            second = row(more2, 0, 3, 1.0 / 3);
            notes = row(more3, 0, 1, 1.0);
        }
        const std::vector<std::shared_ptr<ZOVLabel>> moreValues{first[0].value,  first[1].value,  justification.value,
                                                                second[0].value, second[1].value, second[2].value,
                                                                notes[0].value};
        ui::LayoutConstraint::activateConstraints(c);

        cell->m_mainView = main;
        cell->m_mainViewHeightConstraint = mainHeight;
        cell->m_dateDataLabel = date;
        cell->m_codeDataLabel = code;
        cell->m_descriptionDataLabel = descr;
        cell->m_qtyDataLabel = qty;
        cell->m_valueDataLabel = value;
        cell->m_productLifeCycleView = circle;
        cell->m_remainingDaysView = remaining;
        cell->m_remainingDaysLabel = days;
        cell->m_bulletImageView = bullet;
        cell->m_buttonImageView = arrow;
        cell->m_moreInfoButton = button;
        cell->m_moreInfoHelperLabel = helper;
        cell->m_moreInfoView = more;
        cell->m_moreInfoView2 = more2;
        cell->m_moreInfoView3 = more3;
        cell->m_storeTitleLabel = first[0].title;
        cell->m_storeDataLabel = first[0].value;
        cell->m_userTitleLabel = first[1].title;
        cell->m_userDataLabel = first[1].value;
        cell->m_justificationTitleLabel = justification.title;
        cell->m_jusstificationDataLabel = justification.value;
        cell->m_priceTitleLabel = second[0].title;
        cell->m_priceDataLabel = second[0].value;
        cell->m_discTitleLabel = second[1].title;
        cell->m_discDataLabel = second[1].value;
        cell->m_giftTitleLabel = second[2].title;
        cell->m_giftDataLabel = second[2].value;
        cell->m_notesTitleLabel = notes[0].title;
        cell->m_notesDataLabel = notes[0].value;
        cell->m_labelsTitleArray = {first[0].title,  first[1].title,  justification.title, second[0].title,
                                    second[1].title, second[2].title, notes[0].title};
        cell->m_moreInfoValueLabels = moreValues;
        cell->m_phoneNib = phoneNib;
        return {cell};
    }
};

void CustomerTransactionsTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, [](const std::shared_ptr<ns::Object>&) {
            return CustomerTransactionsTableViewCellNib::build(false);
        });
        ui::Nib::registerNib(kPhoneNibName, [](const std::shared_ptr<ns::Object>&) {
            return CustomerTransactionsTableViewCellNib::build(true);
        });
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool kCustomerTransactionsTableViewCellNibRegistered =
    (CustomerTransactionsTableViewCell::registerNib(), true);
}  // namespace

std::shared_ptr<CustomerTransactionsTableViewCell> CustomerTransactionsTableViewCell::newFromNib(
    const std::string& nibName) {
    registerNib();
    return ZOVTableViewCell::newFromXibName<CustomerTransactionsTableViewCell>(nibName);
}

std::shared_ptr<CustomerTransactionObject> CustomerTransactionsTableViewCell::custTranObject() const {
    return modelObject().objectAs<CustomerTransactionObject>();
}

// ---- Nib and theme ----

void CustomerTransactionsTableViewCell::connectViews() {
    setButtonMoreInfo(moreInfoButton());
    setViewMoreInfo(moreInfoView());
    setMainHeightConstraint(mainViewHeightConstraint());
}

void CustomerTransactionsTableViewCell::awakeFromNib() {
    ModelTableViewCell::awakeFromNib();
    if (GlobalMethods::isIphoneDevice())
        setCustomSeparatorStyle(kPhoneSeparatorStyle);
    else
        setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto circle = productLifeCycleView()) circle->setProgress(100);
}

void CustomerTransactionsTableViewCell::applyLanguage() {
    ModelTableViewCell::applyLanguage();
    const std::pair<std::shared_ptr<ZOVLabel>, const char*> captions[] = {
        {storeTitleLabel(), "labelStore"}, {justificationTitleLabel(), "labelJustification"},
        {userTitleLabel(), "labelIuser"},  {notesTitleLabel(), "labelNotes"},
        {priceTitleLabel(), "labelPrice"}, {discTitleLabel(), "labelDiscPerc"},
        {giftTitleLabel(), "labelQtyGift"}};
    for (const auto& [label, key] : captions)
        if (label) label->applyTranslationKey(key);
    if (auto button = moreInfoButton()) button->applyTranslationKey("");
    if (auto helper = moreInfoHelperLabel()) helper->applyTranslationKey("");
    if (m_isHeader) loadAsHeaderView();
    if (m_isFooter) loadAsFooterView();
}

void CustomerTransactionsTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeBackgroundColorName(self, kTransactionRowBackground);
    UIViewTheme::applyThemeFontName(mainView(), kDataFont);
    for (const auto& label : labelsTitleArray()) UIViewTheme::applyThemeFontName(label, kTitleFont);
    UIViewTheme::applyThemeFontStyle(dateDataLabel(), kDemiBoldFontStyle, kFontSizeMedium);
    UIViewTheme::applyThemeFontNameOnViews(GlobalMethods::isIphoneDevice() ? kTitleFont : kDataFont,
                                           {m_moreInfoValueLabels.begin(), m_moreInfoValueLabels.end()});
    // Texts stand on the row's own background.
    std::vector<std::shared_ptr<ui::View>> texts{dateDataLabel(),      codeDataLabel(),  descriptionDataLabel(),
                                                 qtyDataLabel(),       valueDataLabel(), remainingDaysLabel(),
                                                 moreInfoHelperLabel()};
    texts.insert(texts.end(), m_labelsTitleArray.begin(), m_labelsTitleArray.end());
    texts.insert(texts.end(), m_moreInfoValueLabels.begin(), m_moreInfoValueLabels.end());
    UIViewTheme::applyThemeBackgroundColorNameOnViews(kClearBackground, texts);
    if (auto circle = productLifeCycleView()) circle->setClockwise(false);
    if (GlobalMethods::isIphoneDevice()) {
        if (auto descr = descriptionDataLabel()) {
            UIViewTheme::applyThemeTextColorName(descr, kDescriptionColor);
            // Two lines where the row has room for them (the phone nib's taller row).
            descr->setNumberOfLines(m_phoneNib ? 2 : 1);
            descr->setAdjustsFontSizeToFitWidth(false);
        }
        UIViewTheme::applyThemeTextColorName(codeDataLabel(), kCodeColor);
        UIViewTheme::applyThemeTextColorName(qtyDataLabel(), kQuantityColor);
        UIViewTheme::applyThemeTextColorName(valueDataLabel(), kValueColor);
        UIViewTheme::applyThemeTextColorName(remainingDaysLabel(), kCodeColor);
        UIViewTheme::applyLayerTheme(bulletImageView(), kBulletLayerTheme);
    }
    if (GlobalMethods::isIphoneDevice() || m_phoneNib) {
        // These rows open their product instead: the arrow says so, and the more-info button stays out of sight.
        if (auto arrow = buttonImageView())
            arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
                kDisclosureArrowImage, kImageGroupGlobal, 0, kArrowColor, kColorCategoryBack);
        if (auto button = moreInfoButton()) {
            button->setAlpha(0);
            button->setUserInteractionEnabled(false);
        }
    } else {
        // The more-info button draws its own image.
        show(buttonImageView(), false);
    }
    if (m_isHeader) loadAsHeaderView();
    if (m_isFooter) loadAsFooterView();
    if (!m_isHeader && !m_isFooter && !modelObject().isNull()) updateUI();
}

void CustomerTransactionsTableViewCell::refreshViewForSelectedBackground() {
    if (auto bullet = bulletImageView()) bullet->setBackgroundColor(m_bulletImageViewColor);
}

// ---- Content ----

void CustomerTransactionsTableViewCell::setModelObject(const ns::Value& entry) {
    ModelTableViewCell::setModelObject(entry);
}

void CustomerTransactionsTableViewCell::updateUI() {
    ModelTableViewCell::updateUI();
    auto row = custTranObject();
    if (!row || m_isHeader || m_isFooter) return;
    if (auto date = dateDataLabel())
        date->setText(row->insdate().isDate()
                          ? GlobalFormatters::displayDateFormatter()->stringFromDate(row->insdate().dateValue())
                          : std::string());
    if (auto code = codeDataLabel()) code->setText(textOf(row->code()));
    if (auto descr = descriptionDataLabel()) descr->setText(textOf(row->descr()));
    if (auto qty = qtyDataLabel()) qty->setText(groupedNumberText(row->qty()));
    if (auto value = valueDataLabel()) value->setText(row->valueText());

    // The remaining life cycle.
    const std::int64_t type = row->type().isNull() ? CustomerTransactionObject::kTypeSale : row->type().integerValue();
    const bool otherKind =
        type == CustomerTransactionObject::kTypeOrder || type == CustomerTransactionObject::kTypeExchange;
    const ns::Value remain = otherKind ? ns::Value() : row->lifecycle_remain();
    const std::optional<std::string> colour = row->lifeCycleRemainBackgroundColorString();
    const std::vector<std::shared_ptr<ui::View>> exchangeHidden{moreInfoView2(), moreInfoView3(),
                                                                justificationTitleLabel(), jusstificationDataLabel()};
    for (const auto& view : exchangeHidden) show(view, type != CustomerTransactionObject::kTypeExchange);
    show(productLifeCycleView(), false);
    show(remainingDaysView(), false);
    show(bulletImageView(), false);
    show(remainingDaysLabel(), false);
    if (!otherKind && !remain.isNull() && colour) {
        const std::string days = ns::format("%.0f", remain.doubleValue());
        show(remainingDaysView(), true);
        if (GlobalMethods::isIphoneDevice()) {
            show(bulletImageView(), true);
            show(remainingDaysLabel(), true);
            if (auto bullet = bulletImageView()) {
                bullet->applyThemeBackgroundColorName(*colour);
                m_bulletImageViewColor = UIColorSkin::colorThemeName(*colour, kColorCategoryBack);
            }
            if (auto label = remainingDaysLabel()) label->applyTranslationKey(days);
        } else if (auto circle = productLifeCycleView()) {
            show(circle, true);
            circle->setProgressColorString(*colour);
            circle->setText(days);
        }
    }
    // A sample has no value and no remaining days.
    const bool sample = !row->is_sample().isNull() && row->is_sample().boolValue();
    show(valueDataLabel(), !sample);
    if (sample) show(remainingDaysView(), false);

    // The item type's colour.
    // An item type's colour is data made for one skin: where it would not stand out from the row's background
    // (a dark colour in the dark skin), the theme's colours are kept.
    const std::string rgb = textOf(row->rgb());
    ui::ColorPtr typeColor = rgb.empty() ? nullptr : UIColorSkin::colorFromRGBString(rgb);
    if (typeColor)
        if (ui::ColorPtr background = UIColorSkin::colorThemeName(kTransactionRowBackground, kColorCategoryBack))
            if (contrast(*typeColor, *background) < kReadableContrast) typeColor.reset();
    if (GlobalMethods::isIphoneDevice()) {
        if (auto descr = descriptionDataLabel()) {
            if (typeColor)
                descr->setTextColor(typeColor);
            else
                UIViewTheme::applyThemeTextColorName(descr, kDescriptionColor);
        }
    } else if (typeColor) {
        for (const auto& label :
             {dateDataLabel(), codeDataLabel(), descriptionDataLabel(), qtyDataLabel(), valueDataLabel()})
            if (label) label->setTextColor(typeColor);
    } else {
        // The list's text colour: readable on the row's background in both skins.
        UIViewTheme::applyThemeTextColor(mainView(), kTextColorIndex);
    }
}

void CustomerTransactionsTableViewCell::updateMoreInfoView() {
    auto row = custTranObject();
    if (!row) return;
    const std::pair<std::shared_ptr<ZOVLabel>, std::string> texts[] = {
        {storeDataLabel(), textOf(row->store())},           {jusstificationDataLabel(), textOf(row->justification())},
        {userDataLabel(), textOf(row->iuser_descr())},      {notesDataLabel(), textOf(row->notes())},
        {priceDataLabel(), twoDecimalsText(row->price())},  {discDataLabel(), twoDecimalsText(row->disc())},
        {giftDataLabel(), twoDecimalsText(row->qty_gift())}};
    for (const auto& [label, value] : texts)
        if (label) label->setText(value);
}

void CustomerTransactionsTableViewCell::applyMoreInfoSelection(bool open, bool animated) {
    ModelTableViewCell::applyMoreInfoSelection(open, animated);
    if (open) updateMoreInfoView();
}

void CustomerTransactionsTableViewCell::setMainViewHeight(double height) {
    auto constraint = mainViewHeightConstraint();
    if (!constraint || constraint->constant() == height) return;
    constraint->setConstant(height);
    setNeedsLayout();
    layoutIfNeeded();
}

void CustomerTransactionsTableViewCell::loadAsHeaderView() {
    m_isHeader = true;
    const std::pair<std::shared_ptr<ZOVLabel>, const char*> captions[] = {{dateDataLabel(), "labelDate"},
                                                                          {codeDataLabel(), "labelCode"},
                                                                          {descriptionDataLabel(), "labelDescription"},
                                                                          {qtyDataLabel(), "labelQuantity"},
                                                                          {valueDataLabel(), "labelValue"}};
    for (const auto& [label, key] : captions) {
        if (!label) continue;
        label->applyTranslationKey(key);
        label->setAlpha(1);
    }
    show(productLifeCycleView(), false);
    show(remainingDaysView(), false);
    show(moreInfoButton(), false);
    show(buttonImageView(), false);
    UIViewTheme::applyThemeTextColor(mainView(), kDefaultTextColor);
    UIViewTheme::applyThemeFontName(mainView(), kHeaderFont);
    UIViewTheme::applyThemeBackgroundColorName(mainView(), kListHeaderBackground);
    setCustomSeparatorStyle(kHeaderSeparatorStyle);
}

void CustomerTransactionsTableViewCell::loadAsFooterView() {
    m_isFooter = true;
    UIViewTheme::applyThemeBackgroundColor(std::static_pointer_cast<ui::View>(shared_from_this()), kDefaultTextColor);
    // The button keeps its place in the row's layout, out of sight and out of reach.
    if (auto button = moreInfoButton()) {
        button->setAlpha(0);
        button->setUserInteractionEnabled(false);
    }
    if (auto more = moreInfoView()) more->removeFromSuperview();
    show(buttonImageView(), false);
    hideMoreInfoSeparatorImageViewFromCell();
    if (auto code = codeDataLabel()) code->setText("");
    if (auto descr = descriptionDataLabel()) descr->setText("");
    if (auto date = dateDataLabel()) date->applyTranslationKey("labelSum");
    UIViewTheme::applyThemeTextColorName(mainView(), kSummaryColor);
    UIViewTheme::applyThemeFontStyleOnViews(kDemiBoldFontStyle, kFontSizeMedium,
                                            {dateDataLabel(), qtyDataLabel(), valueDataLabel()});
    show(productLifeCycleView(), false);
    show(remainingDaysView(), false);
}

void CustomerTransactionsTableViewCell::setQtySum(const std::optional<std::string>& qty,
                                                  const std::optional<std::string>& value) {
    if (auto label = qtyDataLabel()) label->setText(qty.value_or(""));
    if (auto label = valueDataLabel()) {
        label->setText(value.value_or(""));
        label->setAlpha(1);
    }
}

const ns::Class& CustomerTransactionsTableViewCell::staticClass() {
    static const ns::Class cls("CustomerTransactionsTableViewCell", &ModelTableViewCell::staticClass(),
                               [] { return CustomerTransactionsTableViewCell::newFromNib(); });
    return cls;
}
const ns::Class& CustomerTransactionsTableViewCell::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerTransactionsTableViewCellRegistered =
    CustomerTransactionsTableViewCell::staticClass();
}  // namespace

// ---- One open row ----

std::string CustomerTransactionsMoreInfo::indexPathText(ns::IndexPath indexPath) {
    return ns::format("%ld/%ld", static_cast<long>(indexPath.section), static_cast<long>(indexPath.row));
}

void CustomerTransactionsMoreInfo::toggle(ui::TableView& table, std::string& selectedIndexPathString,
                                          CustomerTransactionsTableViewCell* tapped) {
    if (!selectedIndexPathString.empty())
        if (const auto open = NSIndexPathAdditions::getIndexPathFromString(selectedIndexPathString))
            if (auto cell =
                    std::dynamic_pointer_cast<CustomerTransactionsTableViewCell>(table.cellForRowAtIndexPath(*open)))
                cell->applyMoreInfoSelection(false, true);
    if (!tapped) {
        selectedIndexPathString.clear();
        return;
    }
    const std::optional<ns::IndexPath> path = table.indexPathForCell(tapped);
    const std::string text = path ? indexPathText(*path) : std::string();
    if (text.empty() || text == selectedIndexPathString) {
        selectedIndexPathString.clear();
    } else {
        selectedIndexPathString = text;
        tapped->applyMoreInfoSelection(true, true);
    }
    table.beginUpdates();
    ui::View::animate(kAnimationDuration, [&table] { table.endUpdates(); });
}
