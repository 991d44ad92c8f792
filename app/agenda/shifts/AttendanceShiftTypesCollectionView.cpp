/*
 * Shows the active shift categories as coloured chips in a collection view that is its own data
 * source and layout delegate. The cell's view tree is built in code and registered under the nib
 * name, and both the reuse factory and the class object create cells through that name. The
 * category list is read lazily and shared by the item count, the cell filling and the size
 * calculation, so the three agree on the chips. Sizing records the frame it used, and the layout
 * pass compares the current frame with that record to decide whether the flow layout must be
 * invalidated.
 */
#include "agenda/shifts/AttendanceShiftTypesCollectionView.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Categories/NSStringTranslationAdditions.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Log.h"
#include "records/AttendanceShiftCategory.h"
#include "records/RecordValues.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr std::int64_t kChipTextColorIndex = 4;  // the inverted text colour, readable on the category's colour
constexpr std::int64_t kChipLayerTheme = 34;     // rounded to half its height
constexpr double kChipTextInset = 6;
}  // namespace

// ---- The chip ----

// The view tree: the chip filling the cell, the category's name centred on it.
struct AttendanceShiftTypesCollectionViewCellNib {
    // The cell is the one top-level object returned; chip and label hang below it as subviews, and
    // the cell's outlets point at them. The builder is a friend of the cell because those outlets
    // are private.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<AttendanceShiftTypesCollectionViewCell>(ui::Rect(0, 0, 100, 50));
        const auto& content = cell->contentView();
        auto chip = ui::View::create<ZOVView>();
        auto label = ui::View::create<ZOVLabel>();
        // Both views are placed by the constraints below, so their autoresizing masks must not be
        // turned into constraints that would compete with them.
        chip->setTranslatesAutoresizingMaskIntoConstraints(false);
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setNumberOfLines(1);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.6);
        content->addSubview(chip);
        chip->addSubview(label);
        // The trailing and bottom pairs run from the outer view to the inner one, which keeps the
        // insets positive. In a cell 100 points wide the label gets 100 - 6 - 6 = 88 points.
        ui::LayoutConstraint::activateConstraints({
            chip->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            chip->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(chip->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(chip->bottomAnchor()),
            label->topAnchor().constraintEqualToAnchor(chip->topAnchor()),
            chip->bottomAnchor().constraintEqualToAnchor(label->bottomAnchor()),
            label->leadingAnchor().constraintEqualToAnchor(chip->leadingAnchor(), kChipTextInset),
            chip->trailingAnchor().constraintEqualToAnchor(label->trailingAnchor(), kChipTextInset),
        });
        cell->m_typeView = chip;
        cell->m_typeLabel = label;
        return {cell};
    }
};

namespace {
// The comma expression runs the registration while the library's statics are initialised and
// leaves true as the constant's value.
const bool kAttendanceShiftTypesCellNibRegistered = (AttendanceShiftTypesCollectionViewCell::registerNib(), true);
}  // namespace

void AttendanceShiftTypesCollectionViewCell::registerNib() {
    // The local static runs the lambda on the first call alone, so the load-time call and the one
    // in initWithFrame may come in either order and still register the nib once.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &AttendanceShiftTypesCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kAttendanceShiftTypesCellNibRegistered;
}

// A null category empties the name and passes a null colour. The argument is taken by value, so
// applySkin can pass m_category itself: the copy is moved back into the field and nothing is lost.
void AttendanceShiftTypesCollectionViewCell::setCategory(std::shared_ptr<AttendanceShiftCategory> category) {
    m_category = std::move(category);
    if (m_typeLabel)
        m_typeLabel->setText(
            m_category ? NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(textOf(m_category->descr()))
                       : std::string());
    if (m_typeView) m_typeView->setBackgroundColor(m_category ? m_category->getBackgroundRGBColor() : nullptr);
}

void AttendanceShiftTypesCollectionViewCell::applySkin() {
    // The base goes first, so the chip's own theme settings are applied over whatever it sets.
    ZOVCollectionViewCell::applySkin();
    if (m_typeLabel) {
        UIViewTheme::applyThemeTextColor(m_typeLabel, kChipTextColorIndex);
        // The label covers nearly the whole chip, so its background has to be clear for the
        // category's colour to show.
        UIViewTheme::applyThemeBackgroundColorName(m_typeLabel, std::string("clearBackgroundColor"));
    }
    if (m_typeView) UIViewTheme::applyLayerTheme(m_typeView, kChipLayerTheme);
    // A colour named after a skin colour follows the skin now selected.
    if (m_category) setCategory(m_category);
}

const ns::Class& AttendanceShiftTypesCollectionViewCell::staticClass() {
    static const ns::Class cls("AttendanceShiftTypesCollectionViewCell", &ZOVCollectionViewCell::staticClass(), [] {
        return ZOVCollectionViewCell::newFromXibName<AttendanceShiftTypesCollectionViewCell>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& AttendanceShiftTypesCollectionViewCell::objectClass() const { return staticClass(); }

// ---- The strip ----

std::shared_ptr<AttendanceShiftTypesCollectionView> AttendanceShiftTypesCollectionView::initWithFrame(
    ui::Rect frame, const std::shared_ptr<ui::CollectionViewLayout>& layout) {
    auto strip = ui::View::create<AttendanceShiftTypesCollectionView>(frame);
    strip->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(strip));
    strip->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(strip));
    AttendanceShiftTypesCollectionViewCell::registerNib();
    strip->registerCell(AttendanceShiftTypesCollectionViewCell::kReuseIdentifier, [] {
        return ZOVCollectionViewCell::newFromXibName<AttendanceShiftTypesCollectionViewCell>(
            std::string(AttendanceShiftTypesCollectionViewCell::kNibName));
    });
    // The cast gives null for a null layout as well as for one of another kind; both get a new
    // flow layout. A flow layout passed by the caller is used itself, so the settings below change
    // the caller's object.
    auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(layout);
    if (!flow) flow = std::make_shared<ui::CollectionViewFlowLayout>();
    flow->setMinimumLineSpacing(kLineSpacing);
    flow->setMinimumInteritemSpacing(kItemSpacing);
    flow->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    flow->setHeaderReferenceSize(ui::Size(0, 0));
    flow->setItemSize(ui::Size(kItemWidth, kItemHeight));
    // Kept with its concrete type so that layoutSubviews can invalidate it when the frame changes.
    strip->m_flowLayout = flow;
    strip->setCollectionViewLayout(flow);
    return strip;
}

// The optional tells "not read yet" from "read and empty". It is filled with an empty list before
// the read, so a failed read leaves an empty legend and is not tried again on later calls. A list
// given through setTypesListArray beforehand prevents the read altogether.
const AttendanceShiftTypesCollectionView::Categories& AttendanceShiftTypesCollectionView::typesListArray() {
    if (m_types) return *m_types;
    m_types.emplace();
    try {
        *m_types = AttendanceShiftCategory::fetchActiveAttendanceShiftCategoriesArray();
    } catch (const std::exception& e) {
        ns::NSLog(std::string("Shift legend: the categories could not be read: ") + e.what());
    }
    return *m_types;
}

long AttendanceShiftTypesCollectionView::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(typesListArray().size());
}

std::shared_ptr<ui::CollectionViewCell> AttendanceShiftTypesCollectionView::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, ns::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<AttendanceShiftTypesCollectionViewCell>(
        collectionView.dequeueReusableCell(AttendanceShiftTypesCollectionViewCell::kReuseIdentifier, indexPath));
    const auto& types = typesListArray();
    const auto row = static_cast<std::size_t>(indexPath.item());
    // A cell of another class becomes null in the cast above and is returned as null. A row past
    // the end, or a null entry, returns the cell without touching its text or colour.
    if (!cell || row >= types.size() || !types[row]) return cell;
    const auto& category = types[row];
    if (const auto& label = cell->typeLabel())
        label->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(textOf(category->descr())));
    if (const auto& chip = cell->typeView()) chip->setBackgroundColor(category->getBackgroundRGBColor());
    return cell;
}

std::optional<ui::Size> AttendanceShiftTypesCollectionView::sizeForItemAtIndexPath(ui::CollectionView&,
                                                                                   ui::CollectionViewLayout&,
                                                                                   ns::IndexPath) {
    const ui::Rect rect = frame();
    const double width = rect.width();
    const double height = rect.height();
    if (width == 0 || height == 0) return ui::Size(kItemWidth, kItemHeight);
    // Recorded only for a frame that has a size, so the fallback above does not count as a
    // finished calculation and layoutSubviews will still ask for a new one.
    m_currentRect = rect;
    const long count = static_cast<long>(typesListArray().size());
    // A line holds at least one chip: a strip narrower than one chip and its gap, or a single category on two
    // lines, would otherwise leave no chip to divide the width among.
    long perLine = std::min(static_cast<long>(std::floor(width / (kItemSpacing + kItemWidth))), count);
    // With 5 categories, a strip of 320 × 44 fits floor(320 / 108) = 2 chips on its line, each 320
    // / 2 - 8 = 152 wide and 44 high. With 3 categories, a 600-point strip has room for 5 but is
    // divided by 3, giving chips of 192.
    double itemHeight = height;
    if (height > kSingleLineMaxHeight && perLine < count) {
        // For the same 5 categories at 320 × 60, the height becomes 60 × 0.5 - 2 = 28, and the
        // chips per line min(2, 5 / 2) = 2, the integer division rounding down.
        itemHeight = height * 0.5 - kLineSpacing;
        perLine = std::min(perLine, count / 2);
    }
    // This must follow both reductions, since either can give 0, as can an empty list; the width
    // is divided by this number next.
    perLine = std::max(perLine, 1L);
    return ui::Size(width / static_cast<double>(perLine) - kItemSpacing, itemHeight);
}

// Invalidating makes the layout ask for the sizes again, and sizeForItemAtIndexPath then stores
// the new frame, so a later pass with the same frame leaves the layout alone.
void AttendanceShiftTypesCollectionView::layoutSubviews() {
    ZOVCollectionView::layoutSubviews();
    const ui::Rect rect = frame();
    if (rect.width() > 0 && rect.height() > 0 && rect != m_currentRect && m_flowLayout) {
        m_flowLayout->invalidateLayout();
    }
}

const ns::Class& AttendanceShiftTypesCollectionView::staticClass() {
    static const ns::Class cls("AttendanceShiftTypesCollectionView", &ZOVCollectionView::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(AttendanceShiftTypesCollectionView::initWithFrame(
            ui::Rect(), std::make_shared<ui::CollectionViewFlowLayout>()));
    });
    return cls;
}
const ns::Class& AttendanceShiftTypesCollectionView::objectClass() const { return staticClass(); }

namespace {
// Binding these references during static initialisation creates both class objects at load, before
// any code asks for them.
[[maybe_unused]] const ns::Class& kAttendanceShiftTypesCollectionViewRegistered =
    AttendanceShiftTypesCollectionView::staticClass();
[[maybe_unused]] const ns::Class& kAttendanceShiftTypesCollectionViewCellRegistered =
    AttendanceShiftTypesCollectionViewCell::staticClass();
}  // namespace
