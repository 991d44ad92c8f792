/*
 * Builds, fills and lays out the table row that shows one activity. A nib builder written in code
 * makes the views and hands them to the cell's weak outlets, and a static initialiser registers it
 * under the tablet and phone nib names. Loading stores the list flag and then the model object,
 * after which updateUI sets texts, icon states and colours and asks for a new layout;
 * layoutSubviews then places the views by frame. The activity type's number doubles as the icon's
 * state, so one image table serves both building and colouring.
 */
#include "documents/TransactionsLinkActivityTableViewCell.h"

#include <algorithm>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "records/Action.h"
#include "records/Activity.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "ui/Nib.h"

namespace {

constexpr double kActivityRowMargin = 10;
constexpr double kTypeIconSide = 24;
constexpr double kTimeWidth = 56;
constexpr std::int64_t kActivityTextColorIndex = 0;
constexpr std::int64_t kIconTintIndex = 6;
constexpr const char* kExistingColorName = "linkedActivityExistingColor";
constexpr const char* kNewColorName = "linkedActivityTempColor";

// The type icon per activity kind (the activity type's `type`).
const std::vector<std::pair<std::uint64_t, const char*>>& typeImages() {
    // The number is used directly as the image view's state, so updateUI picks a picture with
    // setCurrentState alone. A kind that is not listed here gets neither a picture nor a tint from
    // this cell.
    static const std::vector<std::pair<std::uint64_t, const char*>> images{
        {4, "contactWaySMS"}, {5, "contactWayEmail"}, {0, "contactWayOther"}, {3, "actionInstantService"}};
    return images;
}

}  // namespace

// A friend of the cell, because it fills the private outlets. These are weak: a view must be added
// to the tree, which keeps it alive, or its outlet is empty as soon as build returns.
struct TransactionsLinkActivityTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(bool phone) {
        auto cell =
            ui::View::create<TransactionsLinkActivityTableViewCell>(ui::Rect(0, 0, phone ? 375 : 700, phone ? 70 : 60));
        cell->m_phoneLayout = phone;
        auto main = ui::View::create<ZOVView>();
        cell->contentView()->addSubview(main);
        cell->m_mainView = main;
        auto type = ui::View::create<ZOVImageView>();
        auto source = ui::View::create<ZOVImageView>();
        for (const auto& icon : {type, source}) main->addSubview(icon);
        for (const auto& [state, name] : typeImages())
            type->applyThemeBackgroundImageName(name, AppImageGroups::kAction, static_cast<std::int64_t>(state), true);
        // Both states show the same picture and differ only in tint: state 0 is an existing
        // activity, state 1 a new one.
        source->applyThemeBackgroundImageName("completedImageView", kImageGroupGlobal, 0, true);
        source->applyThemeBackgroundImageName("completedImageView", kImageGroupGlobal, 1, true);
        source->applyThemeTintColorName(kExistingColorName, kColorCategoryBack, 0);
        source->applyThemeTintColorName(kNewColorName, kColorCategoryBack, 1);
        cell->m_typeImage = type;
        cell->m_sourceImage = source;
        auto label = [&] {
            auto l = ui::View::create<ZOVLabel>();
            l->setNumberOfLines(1);
            main->addSubview(l);
            return l;
        };
        cell->m_date = label();
        cell->m_activity = label();
        cell->m_action = label();
        return {cell};
    }
    static std::vector<std::shared_ptr<ns::Object>> tablet(const std::shared_ptr<ns::Object>&) { return build(false); }
    static std::vector<std::shared_ptr<ns::Object>> phone(const std::shared_ptr<ns::Object>&) { return build(true); }
};

namespace {
const bool kTransactionsLinkActivityTableViewCellNibRegistered =
    (TransactionsLinkActivityTableViewCell::registerNib(), true);
}  // namespace

void TransactionsLinkActivityTableViewCell::registerNib() {
    // The function-local static runs the registration once, however often the static initialiser
    // above or a screen calls this.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionsLinkActivityTableViewCellNib::tablet);
        ui::Nib::registerNib(kPhoneNibName, &TransactionsLinkActivityTableViewCellNib::phone);
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kTransactionsLinkActivityTableViewCellNibRegistered;
}

std::string TransactionsLinkActivityTableViewCell::nibNameForDevice() {
    return GlobalMethods::isIphoneDevice() ? kPhoneNibName : kNibName;
}

void TransactionsLinkActivityTableViewCell::loadWithAtAsList(const std::shared_ptr<At>& activity, bool asList) {
    // The flag has to be set first: setting the model object loads the row, and updateUI reads the
    // flag to choose between its two modes.
    m_loadAsList = asList;
    setModelObject(ns::Value(activity));
}

void TransactionsLinkActivityTableViewCell::updateUI() {
    auto at = modelObject().objectAs<At>();
    if (!at) return;
    auto type = at->activityModel();
    if (auto label = dateLabel())
        label->setText(at->start().isNull()
                           ? std::string()
                           : GlobalFormatters::displayTimeFormatter()->stringFromDate(at->start().dateValue()));
    if (auto label = activityLabel())
        label->setText(type && !type->descr().isNull() ? type->descr().stringValue() : std::string());
    if (auto label = actionLabel()) {
        auto action = at->action().isNull() ? nullptr : Action::cachedAction(at->action().stringValue());
        label->setText(action ? Action::getDescrForAction(action.get()) : std::string());
    }
    auto typeIcon = typeImageView();
    // A missing type falls back to state 0, which shows "contactWayOther".
    if (typeIcon)
        typeIcon->setCurrentState(
            type && !type->type().isNull() ? static_cast<std::uint64_t>(type->type().integerValue()) : 0);
    std::vector<ui::ViewPtr> texts{dateLabel(), activityLabel(), actionLabel()};
    if (m_loadAsList) {
        // The icon is removed for the rest of the row's life, as nothing here builds it again. Its
        // weak outlet is cleared too, so layoutSubviews gives the freed width to the texts.
        if (auto source = m_sourceImage.lock()) source->removeFromSuperview();
        m_sourceImage.reset();
        m_coloredAsNew.reset();
        UIViewTheme::applyThemeTextColorOnViews(kActivityTextColorIndex, texts);
        if (typeIcon)
            for (const auto& [state, name] : typeImages())
                typeIcon->applyThemeTintColor(kIconTintIndex, kColorCategoryBack, static_cast<std::int64_t>(state));
        setNeedsLayout();
        return;
    }
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const bool isNew = at->isNew();
    m_coloredAsNew = isNew;
    if (auto source = sourceImageView()) source->setCurrentState(isNew ? 1 : 0);
    // The skin's text colour 4 is the light text for coloured backgrounds: on the list it would not read, so a new
    // activity takes the new-activity colour of its source icon.
    if (isNew)
        UIViewTheme::applyThemeTextColorNameOnViews(kNewColorName, texts);
    else
        UIViewTheme::applyThemeTextColorNameOnViews(kExistingColorName, texts);
    // Tints are stored per state, so each state in the table is coloured, not just the current
    // one. The new colour is looked up in the back category, the existing one in the font
    // category.
    if (typeIcon)
        for (const auto& [state, name] : typeImages()) {
            if (isNew)
                typeIcon->applyThemeTintColorName(kNewColorName, kColorCategoryBack, static_cast<std::int64_t>(state));
            else
                typeIcon->applyThemeTintColorName(kExistingColorName, kColorCategoryFont,
                                                  static_cast<std::int64_t>(state));
        }
    setNeedsLayout();
}

void TransactionsLinkActivityTableViewCell::layoutSubviews() {
    ModelTableViewCell::layoutSubviews();
    auto main = mainView();
    if (!main) return;
    const ui::Rect bounds = contentView()->bounds();
    main->setFrame(bounds);
    const double h = bounds.size.height;
    double x = kActivityRowMargin;
    if (auto icon = typeImageView()) icon->setFrame(ui::Rect(x, (h - kTypeIconSide) / 2, kTypeIconSide, kTypeIconSide));
    x += kTypeIconSide + kActivityRowMargin;
    // The right edge moves left only while the source icon is there. In a row 700 wide with the
    // icon, trailing goes 690, 666, 656; the texts start at 10 + 24 + 10 + 56 + 10 = 110, which
    // leaves rest = 546.
    double trailing = bounds.size.width - kActivityRowMargin;
    if (auto source = sourceImageView()) {
        trailing -= kTypeIconSide;
        source->setFrame(ui::Rect(trailing, (h - kTypeIconSide) / 2, kTypeIconSide, kTypeIconSide));
        trailing -= kActivityRowMargin;
    }
    if (auto date = dateLabel()) date->setFrame(ui::Rect(x, 0, kTimeWidth, h));
    x += kTimeWidth + kActivityRowMargin;
    // In a row too narrow for the fixed parts the rest would be negative; it is held at zero.
    const double rest = std::max(0.0, trailing - x);
    // The phone row stacks the two texts. At height 70 the activity takes 8 to 35 and the action
    // 35 to 62, so 8 points stay free above and below.
    if (m_phoneLayout) {
        if (auto label = activityLabel()) label->setFrame(ui::Rect(x, 8, rest, h / 2 - 8));
        if (auto label = actionLabel()) label->setFrame(ui::Rect(x, h / 2, rest, h / 2 - 8));
        return;
    }
    // The tablet row sets them side by side, 45 to 55, with the gap taken from the action's share.
    // For rest = 546 the activity is 245.7 wide, and the action starts at 365.7 and is 290.3 wide,
    // ending at 656.
    if (auto label = activityLabel()) label->setFrame(ui::Rect(x, 0, rest * 0.45, h));
    if (auto label = actionLabel())
        label->setFrame(ui::Rect(x + rest * 0.45 + kActivityRowMargin, 0, rest * 0.55 - kActivityRowMargin, h));
}

const ns::Class& TransactionsLinkActivityTableViewCell::staticClass() {
    static const ns::Class cls("TransactionsLinkActivityTableViewCell", &ModelTableViewCell::staticClass(), [] {
        return ZOVTableViewCell::newFromXibName<TransactionsLinkActivityTableViewCell>(nibNameForDevice());
    });
    return cls;
}
const ns::Class& TransactionsLinkActivityTableViewCell::objectClass() const { return staticClass(); }
