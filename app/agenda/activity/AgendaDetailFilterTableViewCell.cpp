/*
 * Builds one filter row in code and shows a calendar item in it: an image with a tick, a caption,
 * a count bubble, and a selection bar or an arrow depending on the device. The layout is
 * registered under the nib name, so a cell gets its views and its two adjustable constraints from
 * the builder. setFilterItem then fills in the caption and image and hands over to
 * applyFilterStatus, which chooses between tick and bubble. applySkin attaches colours to
 * selection states, and setSelected later only switches the state. Rows are refilled in place, so
 * each fill has to undo what the previous item left behind.
 */
#include "agenda/activity/AgendaDetailFilterTableViewCell.h"

#include <string>
#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "records/AppImageGroups.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
// The default text colour rather than the inverted one (for coloured rows): the filter rows are light, or dark
// with the skin.
constexpr const char* kFilterMainTextColor = "default";
constexpr const char* kFilterTickImage = "agendaCategoryTick";
constexpr const char* kFilterBubbleColor = "userAgendaBubbleCounter";
constexpr const char* kFilterBubbleTextColor = "userAgendaBubbleCounterText";
constexpr const char* kFilterArrowImage = "rightArrowButton";
constexpr const char* kFilterArrowTint = "editArrowListColor";
constexpr const char* kFilterSelectedColor = "tintDefaultColor";
constexpr const char* kFilterNormalColor = "default";
constexpr const char* kFilterIconDefaultTint = "tintDefaultColor";
// Corners of half the bubble's height.
constexpr std::int64_t kFilterBubbleLayerTheme = 32;
constexpr std::int64_t kFilterContentModeBottomRight = 12;
// These two values are keys shared by applySkin, which stores a bar colour under each, and
// setSelected, which switches between them; both places must use the same pair.
constexpr std::uint64_t kFilterStateNormal = 0;
constexpr std::uint64_t kFilterStateSelected = 4;

constexpr double kFilterMargin = 12;
constexpr double kFilterGap = 10;
// Also added to the image's left offset on phones, where there is no bar, so the image starts at
// 12 + 4 = 16 in both layouts.
constexpr double kFilterSelectionBarWidth = 4;
constexpr double kFilterTickSide = 12;
constexpr double kFilterBubbleHeight = 20;
// Room for three digits.
constexpr double kFilterBubbleWidth = 32;
constexpr double kFilterArrowSide = 16;
}  // namespace

// The row: [selection bar (tablet)] [image with the tick at its lower right] [caption] [bubble] [arrow (phone)].
struct AgendaDetailFilterTableViewCellNib {
    // The returned list holds the cell as its only top-level object; the views reach the rest of
    // the class through the outlets assigned at the end. The argument is not used.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        const bool phone = GlobalMethods::isIphoneDevice();
        auto cell = ui::View::create<AgendaDetailFilterTableViewCell>(
            ui::Rect(0, 0, phone ? 375 : 300, AgendaDetailFilterTableViewCell::kRowHeight));
        const std::shared_ptr<ui::View> content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        auto image = ui::View::create<ZOVImageView>();
        auto tick = ui::View::create<ZOVImageView>();
        auto descr = ui::View::create<ZOVLabel>();
        auto count = ui::View::create<ZOVLabel>();
        // One view plays either role, and only the matching outlet is set below. The other stays
        // empty, which is why the methods test both before use.
        auto side = ui::View::create<ZOVImageView>();  // the selection bar or the arrow
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);
        // The tick is added last so that it is drawn over the image it overlaps. All views must be
        // in the hierarchy before the constraints that relate them are activated.
        for (const std::shared_ptr<ui::View>& v :
             std::vector<std::shared_ptr<ui::View>>{side, image, descr, count, tick}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            main->addSubview(v);
        }
        // The width is tied to the height further down, so changing this one constant resizes the
        // image in both directions and keeps it square.
        auto height = image->heightAnchor().constraintEqualToConstant(AgendaDetailFilterTableViewCell::kIconSide);
        auto tickTrailing = tick->trailingAnchor().constraintEqualToAnchor(
            image->trailingAnchor(), AgendaDetailFilterTableViewCell::kIconTickTrailing);
        // The caption takes the room up to the bubble, whatever its text was when the row was first laid out.
        auto descrWide = descr->trailingAnchor().constraintEqualToAnchor(count->leadingAnchor(), -8);
        // Works together with the required gap of at least 8 in the list: that one keeps the
        // caption off the bubble, while this weaker one stretches the caption until the gap is
        // exactly 8.
        descrWide->setPriority(ui::kLayoutPriorityDefaultHigh);
        // The caption is placed from the image's leading edge plus the full icon side, not from
        // its trailing edge. Captions therefore line up down the list even when some rows show the
        // square of another size. Trailing and bottom constraints name the container first, which
        // keeps their constants positive.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c{
            descrWide,
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            height,
            image->widthAnchor().constraintEqualToAnchor(image->heightAnchor()),
            image->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            image->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(),
                                                           kFilterMargin + kFilterSelectionBarWidth),
            tickTrailing,
            tick->bottomAnchor().constraintEqualToAnchor(image->bottomAnchor(), 3),
            tick->widthAnchor().constraintEqualToConstant(kFilterTickSide),
            tick->heightAnchor().constraintEqualToConstant(kFilterTickSide),
            descr->leadingAnchor().constraintEqualToAnchor(image->leadingAnchor(),
                                                           AgendaDetailFilterTableViewCell::kIconSide + kFilterGap),
            descr->topAnchor().constraintGreaterThanOrEqualToAnchor(main->topAnchor(), 4),
            main->bottomAnchor().constraintGreaterThanOrEqualToAnchor(descr->bottomAnchor(), 4),
            descr->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            count->leadingAnchor().constraintGreaterThanOrEqualToAnchor(descr->trailingAnchor(), 8),
            count->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            count->heightAnchor().constraintEqualToConstant(kFilterBubbleHeight),
            count->widthAnchor().constraintEqualToConstant(kFilterBubbleWidth),
        };
        // Counted from the right edge on a phone: margin 12, arrow 16, gap 8, so the bubble ends
        // at 36, begins at 68 and the caption stops at 76. Without the arrow the bubble ends at
        // 12, begins at 44 and the caption stops at 52.
        if (phone) {
            c.push_back(side->widthAnchor().constraintEqualToConstant(kFilterArrowSide));
            c.push_back(side->heightAnchor().constraintEqualToConstant(kFilterArrowSide));
            c.push_back(side->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()));
            c.push_back(main->trailingAnchor().constraintEqualToAnchor(side->trailingAnchor(), kFilterMargin));
            c.push_back(side->leadingAnchor().constraintEqualToAnchor(count->trailingAnchor(), 8));
        } else {
            c.push_back(side->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()));
            c.push_back(side->topAnchor().constraintEqualToAnchor(main->topAnchor()));
            c.push_back(main->bottomAnchor().constraintEqualToAnchor(side->bottomAnchor()));
            c.push_back(side->widthAnchor().constraintEqualToConstant(kFilterSelectionBarWidth));
            c.push_back(main->trailingAnchor().constraintEqualToAnchor(count->trailingAnchor(), kFilterMargin));
        }
        ui::LayoutConstraint::activateConstraints(c);
        cell->m_mainView = main;
        cell->m_filterImageView = image;
        cell->m_statusImageView = tick;
        cell->m_descrLabel = descr;
        cell->m_countLabel = count;
        if (phone)
            cell->m_arrowImageView = side;
        else
            cell->m_selectedImageView = side;
        // setFilterItem writes to these two constraints directly, without a null test, so a cell
        // must be made through this builder before it is given an item.
        cell->m_filterImageViewHeightConstraint = height;
        cell->m_statusImageViewTrailingConstraint = tickTrailing;
        return {cell};
    }
};

namespace {
// Runs the registration while the program starts; the comma expression only supplies a value for
// the constant.
const bool kAgendaDetailFilterTableViewCellNibRegistered = (AgendaDetailFilterTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kAgendaDetailFilterTableViewCellRegistered =
    AgendaDetailFilterTableViewCell::staticClass();
}  // namespace

void AgendaDetailFilterTableViewCell::registerNib() {
    // The function-local static makes the registration happen once, however many callers arrive
    // here: the start-up constant above and the class factory below both do.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &AgendaDetailFilterTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kAgendaDetailFilterTableViewCellNibRegistered;
}

// The caption and bubble settings made here are repeated in applySkin, so a change to the
// alignment or line count has to be made in both methods.
void AgendaDetailFilterTableViewCell::awakeFromNib() {
    ZOVTableViewCell::awakeFromNib();
    if (auto count = countLabel()) count->setTextAlignment(ui::TextAlignment::Center);
    if (auto descr = descrLabel()) {
        descr->setNumberOfLines(2);
        descr->setAdjustsFontSizeToFitWidth(false);
    }
}

void AgendaDetailFilterTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    // The row shows selection through its own bar and image states, so the standard cell highlight
    // is switched off.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto main = mainView()) UIViewTheme::applyThemeTextColorName(main, kFilterMainTextColor);
    // Only the look of the tick is set here; whether it can be seen is decided by its alpha in
    // applyFilterStatus.
    if (auto tick = statusImageView()) {
        tick->applyThemeBackgroundImageName(kFilterTickImage, AppImageGroups::kUser);
        tick->applyThemeBackgroundImageContentMode(kFilterContentModeBottomRight);
    }
    if (auto count = countLabel()) {
        UIViewTheme::applyThemeBackgroundColorName(count, kFilterBubbleColor);
        UIViewTheme::applyThemeTextColorName(count, kFilterBubbleTextColor);
        UIViewTheme::applyLayerTheme(count, kFilterBubbleLayerTheme);
        UIViewTheme::applyThemeFontStyle(count, kFontStyleRegular, kFontSizeSmall);
        count->setTextAlignment(ui::TextAlignment::Center);
    }
    if (auto descr = descrLabel()) {
        descr->setNumberOfLines(2);
        descr->setAdjustsFontSizeToFitWidth(false);
    }
    if (auto arrow = arrowImageView())
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kFilterArrowImage, kImageGroupGlobal, 0,
                                                                            kFilterArrowTint, kColorCategoryBack);
    // Both colours are stored up front, one per state, so selecting a row needs no further theme
    // lookup by name here.
    if (auto bar = selectedImageView()) {
        bar->applyThemeBackgroundColorName(kFilterSelectedColor, kFilterStateSelected);
        bar->applyThemeBackgroundColorName(kFilterNormalColor, kFilterStateNormal);
    }
}

// Accepts null: the texts are blanked and applyFilterStatus, finding no item, hides both tick and
// bubble. The item must be stored first because applyFilterStatus reads the member, not the
// argument.
void AgendaDetailFilterTableViewCell::setFilterItem(const std::shared_ptr<CalendarTableViewItem>& item) {
    m_filterItem = item;
    auto count = countLabel();
    auto descr = descrLabel();
    // Blanked before anything else so that a reused row cannot keep the previous item's count or
    // caption.
    if (count) count->setText("");
    if (descr) descr->setText("");
    if (!item) {
        applyFilterStatus();
        return;
    }
    if (descr) {
        descr->applyTranslationKey(item->title());
        if (!item->titleColorName().empty()) UIViewTheme::applyThemeTextColorName(descr, item->titleColorName());
    }
    auto image = filterImageView();
    // An icon needs both a name and a bundle. An item with a name alone gets the coloured square,
    // and the bundle can be dereferenced below without another test.
    const bool withIcon = !item->imageName().empty() && item->imageBundle().has_value();
    if (withIcon) {
        // Both branches set both constants, since the same row may have shown the other shape
        // before. The tick's offset changes with the image size.
        m_filterImageViewHeightConstraint->setConstant(kIconSide);
        m_statusImageViewTrailingConstraint->setConstant(kIconTickTrailing);
        if (image) {
            // Removes the fill a coloured square may have left, which would otherwise show behind
            // the icon.
            image->setBackgroundColor(ui::Color::clearColor());
            // For an icon the item's back colour serves as the tint; for a square the same value
            // is the fill.
            const std::string tint = item->backColorName().empty() ? kFilterIconDefaultTint : item->backColorName();
            image->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(item->imageName(), *item->imageBundle(),
                                                                                0, tint, kColorCategoryBack);
        }
    } else {
        m_filterImageViewHeightConstraint->setConstant(kSquareSide);
        m_statusImageViewTrailingConstraint->setConstant(kSquareTickTrailing);
        if (image) {
            // Drops an icon from an earlier item so that only the fill colour remains.
            image->setImage(nullptr);
            if (image->layer()->cornerRadius() != kSquareCornerRadius)
                image->layer()->setCornerRadius(kSquareCornerRadius);
            const std::string& back = item->backColorName();
            // A '|' marks a literal colour to be parsed, and one that yields no colour becomes
            // clear. Other text is taken as a theme colour name: "tintDefaultColor" has no '|' and
            // goes to the theme. An empty value also gives a clear square.
            if (back.find('|') != std::string::npos) {
                ui::ColorPtr colour = UIColorSkin::colorFromRGBString(back);
                image->setBackgroundColor(colour ? colour : ui::Color::clearColor());
            } else if (!back.empty()) {
                image->applyThemeBackgroundColorName(back);
            } else {
                image->setBackgroundColor(ui::Color::clearColor());
            }
        }
    }
    applyFilterStatus();
}

void AgendaDetailFilterTableViewCell::applyFilterStatus() {
    auto tick = statusImageView();
    auto count = countLabel();
    // Status 1 takes precedence over the count: with status 1 and 5 pending, the tick shows and
    // the bubble is hidden. Alpha is used for both, so the constraints stay in force and the
    // caption keeps its width.
    if (m_filterItem && m_filterItem->getStatus() == 1) {
        if (tick) tick->setAlpha(1);
        if (count) count->setAlpha(0);
        return;
    }
    if (tick) tick->setAlpha(0);
    if (!count) return;
    const std::optional<std::int64_t> pending = m_filterItem ? m_filterItem->getPending() : std::nullopt;
    // Tests whether a count exists, not whether it is above zero: a pending value of 0 shows "0",
    // while no value hides the bubble.
    if (pending) {
        count->setText(std::to_string(*pending));
        count->setAlpha(1);
    } else {
        count->setAlpha(0);
    }
}

// Hides the bar in the summary and makes setSelected leave the bar and image states alone. On
// phones there is no bar, so only the flag matters.
void AgendaDetailFilterTableViewCell::setIsForSummary(bool summary) {
    m_isForSummary = summary;
    if (auto bar = selectedImageView()) bar->setAlpha(summary ? 0 : 1);
}

// The base class is told about the selection even in the summary; only this row's own marking is
// skipped there.
void AgendaDetailFilterTableViewCell::setSelected(bool selected, bool animated) {
    ZOVTableViewCell::setSelected(selected, animated);
    if (m_isForSummary) return;
    const std::uint64_t state = selected ? kFilterStateSelected : kFilterStateNormal;
    if (auto bar = selectedImageView()) bar->setCurrentState(state);
    if (auto image = filterImageView()) image->setCurrentState(state);
}

const ns::Class& AgendaDetailFilterTableViewCell::staticClass() {
    static const ns::Class cls("AgendaDetailFilterTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        // Repeated here because the order of static initialisation between source files is not
        // fixed, and a cell could be requested before this file's start-up constant has run.
        AgendaDetailFilterTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<AgendaDetailFilterTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& AgendaDetailFilterTableViewCell::objectClass() const { return staticClass(); }
