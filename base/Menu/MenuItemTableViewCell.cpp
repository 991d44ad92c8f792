/*
 * Builds and drives a list row that can hold a further list of rows of its own class. The row's
 * own content has a set height at the top, and an embedded table takes the space that is left. The
 * row is data source and delegate of that table: it hands each sub-row its entry, its own content
 * height and the icon-only setting, and passes a chosen sub-entry to its delegate. It does not
 * decide when to unfold; layoutSubviews compares the row's actual height with its own content and
 * shows or hides the list to match.
 */
#include "Menu/MenuItemTableViewCell.h"

#include <vector>

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/Color.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

// The embedded list's rows are this much higher than the parent row's own content.
constexpr ui::Float kSubRowExtraHeight = 2;
// The height constraint starts with this value, and the sub-row height falls back to it when there
// is no constraint.
constexpr ui::Float kDefaultMainViewHeight = 79;
// Half a turn in radians, which turns the fold-out arrow upside down.
constexpr ui::Float kPi = 3.14159265358979323846;
constexpr const char* kRowHighlightedTextColor = "buttonHighlightedTextColor";
constexpr const char* kRowTextColor = "labelMenu";
constexpr std::uint64_t kRowHighlightedState = 1;

}  // namespace

// Besides outside callers, awakeFromNib calls this for every row that has an embedded list, so
// repeated calls must cost little; after the first, the static is already set.
void MenuItemTableViewCell::registerNibs() {
    static const bool registered = [] {
        for (const char* name : {kLeftNibName, kRightNibName}) {
            ui::Nib::registerNib(name, [](const std::shared_ptr<ns::Object>&) {
                auto cell = ui::View::create<MenuItemTableViewCell>();
                // This has to happen before awakeFromNib, which finds the embedded list through
                // the member set in buildContent and would otherwise connect nothing.
                cell->buildContent();
                return std::vector<std::shared_ptr<ns::Object>>{cell};
            });
        }
        return true;
    }();
    (void)registered;
}

// The nib's tree: the own content on top (selection background, icon, caption over comment, arrow), the embedded
// list below it.
void MenuItemTableViewCell::buildContent() {
    const auto content = contentView();
    auto main = ui::View::create<ZOVView>();
    main->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(main);
    auto selection = ui::View::create<ZOVImageView>();
    selection->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added to main before icon, texts and arrow, so it lies beneath them.
    main->addSubview(selection);
    auto image = ui::View::create<ZOVImageView>();
    image->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    main->addSubview(image);
    auto label = ui::View::create<ZOVLabel>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    main->addSubview(label);
    auto comments = ui::View::create<ZOVLabel>();
    comments->setTranslatesAutoresizingMaskIntoConstraints(false);
    main->addSubview(comments);
    auto more = ui::View::create<ZOVImageView>();
    more->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    more->setTranslatesAutoresizingMaskIntoConstraints(false);
    main->addSubview(more);
    auto list = ui::View::create<ZOVTableView>();
    list->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The list belongs to the content view and not to main, so main's set height does not confine
    // it, and the selection background covers the row's own content alone.
    content->addSubview(list);

    // Kept as a member because its constant is more than layout: layoutSubviews compares the row's
    // height with it, and sub-rows copy it. Code that resizes the row's own content should change
    // this constant.
    m_mainViewHeightConstraint = main->heightAnchor().constraintEqualToConstant(kDefaultMainViewHeight);
    m_iconLeadingConstraint = image->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), 16);
    // Switched on instead of the leading inset while the row shows its icon alone.
    m_iconCenterXConstraint = image->centerXAnchor().constraintEqualToAnchor(main->leadingAnchor(), 0);
    // In a row 320 wide the caption starts at 16 + 28 + 12 = 56 and ends at 320 - 12 - 16 - 8 =
    // 284. With a main height of 79 the caption's bottom is at 39.5 + 2 = 41.5, where the comment
    // begins. The list gets whatever height remains: none in a row of 79, and 243 in a row of 322.
    ui::LayoutConstraint::activateConstraints({
        main->topAnchor().constraintEqualToAnchor(content->topAnchor(), 0),
        main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 0),
        main->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), 0),
        m_mainViewHeightConstraint,
        selection->topAnchor().constraintEqualToAnchor(main->topAnchor(), 0),
        selection->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), 0),
        selection->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), 0),
        selection->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), 0),
        m_iconLeadingConstraint,
        image->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor(), 0),
        image->widthAnchor().constraintEqualToConstant(28),
        image->heightAnchor().constraintEqualToConstant(28),
        label->leadingAnchor().constraintEqualToAnchor(image->trailingAnchor(), 12),
        label->trailingAnchor().constraintEqualToAnchor(more->leadingAnchor(), -8),
        label->bottomAnchor().constraintEqualToAnchor(main->centerYAnchor(), 2),
        comments->leadingAnchor().constraintEqualToAnchor(label->leadingAnchor(), 0),
        comments->trailingAnchor().constraintEqualToAnchor(label->trailingAnchor(), 0),
        comments->topAnchor().constraintEqualToAnchor(label->bottomAnchor(), 0),
        more->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -12),
        more->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor(), 0),
        more->widthAnchor().constraintEqualToConstant(16),
        more->heightAnchor().constraintEqualToConstant(16),
        list->topAnchor().constraintEqualToAnchor(main->bottomAnchor(), 0),
        list->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 0),
        list->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), 0),
        list->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor(), 0),
    });
    // These members are weak as well; the view tree owns the views. The constraints above are held
    // strongly, so they outlast being switched off.
    m_mainView = main;
    m_selectedBackgroundImageView = selection;
    m_menuImage = image;
    m_menuLabel = label;
    m_menuComments = comments;
    m_moreImageView = more;
    m_moreMenuTableView = list;
    // Parts of the embedded list that reach past the row's bounds are cut off.
    setClipsToBounds(true);
}

void MenuItemTableViewCell::awakeFromNib() {
    ZOVTableViewCell::awakeFromNib();
    if (auto list = moreMenuTableView()) {
        // The data source and delegate interfaces are separate bases of this class, so a dynamic
        // cast is needed to get across to them. The cell must already be owned by a shared_ptr.
        list->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
        list->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
        // The embedded list does not scroll by itself; its sub-entries come into view when the row
        // is made tall enough for them.
        list->setScrollEnabled(false);
        // The nib name has to be known before the embedded list refers to it. The identifier is
        // the one tableViewCellForRowAtIndexPath dequeues with.
        registerNibs();
        list->registerNib(kLeftNibName, kCellIdentifier);
        list->hideEmptyCells();
    }
    setEnableHighlightImageView(true);
}

void MenuItemTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The row's own content lies over the selection background, which shows through it.
    for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{menuLabel(), menuComments(), menuImage(), moreImageView()})
        if (view) view->setBackgroundColor(ui::Color::clearColor());
    if (auto main = mainView()) main->setBackgroundColor(ui::Color::clearColor());
    if (auto selection = selectedBackgroundImageView()) {
        // The background starts out invisible; setSelected raises the alpha to 1 for a selected
        // row without sub-entries.
        selection->setAlpha(0);
        selection->applyThemeBackgroundColorName("menuSelectedItemColor");
        selection->setContentMode(ui::ViewContentMode::ScaleAspectFill);
        selection->setClipsToBounds(true);
    }
    if (auto list = moreMenuTableView()) {
        list->applyThemeSeparatorColorThemeName("subMenuSeparatorColor");
        list->setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
    }
}

void MenuItemTableViewCell::setMenuItem(const MenuItemPtr& item) {
    // A reused row may still show the arrow of the entry it showed before; the entry draws it again when it has
    // sub-entries.
    if (auto more = moreImageView()) more->setImage(nullptr);
    // The entry gets the cell as a shared_ptr to its view base. With a null item the cell merely
    // lets go of its previous entry.
    if (item) item->setCellView(std::static_pointer_cast<ui::View>(shared_from_this()));
    m_menuItem = item;
    // Must follow the assignment above: the data source methods read m_menuItem, so an earlier
    // reload would count and fill rows from the previous entry.
    if (auto list = moreMenuTableView()) list->reloadData();
}

// Stores the centre first, since rows of the embedded list that are dequeued later take it from
// the member. Null switches everything back.
void MenuItemTableViewCell::setIconOnlyCenterX(std::optional<double> centerX) {
    m_iconOnlyCenterX = centerX;
    const bool iconOnly = centerX.has_value();
    for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{menuLabel(), menuComments(), moreImageView()})
        if (view) view->setHidden(iconOnly);
    // The icon's vertical centring is the same in both modes, so just the horizontal constraint is
    // exchanged.
    if (m_iconLeadingConstraint && m_iconCenterXConstraint) {
        if (iconOnly) {
            // Switched off first because the two constraints disagree: the leading inset puts the
            // centre of the 28 wide icon at 16 + 14 = 30, while a rail might ask for 24.
            m_iconLeadingConstraint->setActive(false);
            m_iconCenterXConstraint->setConstant(*centerX);
            m_iconCenterXConstraint->setActive(true);
        } else {
            m_iconCenterXConstraint->setActive(false);
            m_iconLeadingConstraint->setActive(true);
        }
    }
    if (auto list = moreMenuTableView()) {
        // Rows on screen are updated directly, and each passes the value on to its own embedded
        // list. Rows that appear later receive it in tableViewCellForRowAtIndexPath.
        for (const auto& row : list->visibleCells()) {
            if (auto sub = std::dynamic_pointer_cast<MenuItemTableViewCell>(row)) sub->setIconOnlyCenterX(centerX);
        }
    }
    setNeedsLayout();
}

// The result depends on the entry, so setMenuItem should come first; a row without an entry is
// treated as one without sub-entries and can show itself as selected.
void MenuItemTableViewCell::setSelected(bool selected, bool animated) {
    ZOVTableViewCell::setSelected(selected, animated);
    const bool hasSubMenu = m_menuItem && m_menuItem->hasSubMenu();
    auto label = menuLabel();
    auto selection = selectedBackgroundImageView();
    if (selected && !hasSubMenu) {
        if (label) label->themeView()->applyFontThemeName("labelMenuSelected");
        if (selection) selection->setAlpha(1);
        return;
    }
    // Reached by a deselected row and also by a selected row with sub-entries, so both end with
    // the normal font and no background.
    if (label) label->themeView()->applyFontThemeName("labelMenu");
    if (selection) selection->setAlpha(0);
    if (!hasSubMenu) {
        if (auto list = moreMenuTableView()) {
            if (auto path = list->indexPathForSelectedRow()) list->deselectRow(*path, false);
        }
    }
}

void MenuItemTableViewCell::setHighlighted(bool highlighted, bool animated) {
    ZOVTableViewCell::setHighlighted(highlighted, animated);
    // This calls the override below, which has already moved the highlight into main, so the
    // parent is normally main and not the content view.
    auto overlay = highlightedImageView();
    auto parent = overlay ? overlay->superview() : nullptr;
    // Without a highlight in the view tree the colours stay as they are too, since they are meant
    // to be read over it.
    if (!parent) return;
    parent->sendSubviewToBack(overlay.get());
    // The order of the two calls matters: the view sent back last ends up lowest. So the selection
    // background lies at the bottom, the highlight over it, and icon and texts above both. The
    // parent is checked because the order has meaning just between siblings.
    if (auto selection = selectedBackgroundImageView(); selection && selection->superview() == parent)
        parent->sendSubviewToBack(selection.get());
    // Over the highlight the caption and the icon take the highlighted text colour, which reads on it.
    if (auto label = menuLabel())
        UIViewTheme::applyThemeTextColorName(label, highlighted ? kRowHighlightedTextColor : kRowTextColor);
    if (auto icon = menuImage()) {
        // Naming the tint again on each call keeps it tied to the highlighted state, and the state
        // set next turns it on or off.
        icon->applyThemeTintColorName(std::string(kRowHighlightedTextColor), kColorCategoryFont, kRowHighlightedState);
        icon->setCurrentState(highlighted ? kRowHighlightedState : 0);
    }
}

// Applies the change at once, without waiting for the next layout pass.
void MenuItemTableViewCell::setIsLastCell(bool last) {
    m_isLastCell = last;
    showSeparator();
}

void MenuItemTableViewCell::showSeparator() {
    auto separator = separatorImageView();
    if (!separator) return;
    if (m_isLastCell) {
        separator->setAlpha(0);
        return;
    }
    separator->setAlpha(1);
    // Repeated on each layout pass, so views added or reordered since then do not cover the
    // separator.
    if (auto parent = separator->superview()) parent->bringSubviewToFront(separator.get());
}

void MenuItemTableViewCell::layoutSubviews() {
    ZOVTableViewCell::layoutSubviews();
    showSeparator();
    // The sub-entries show only while the row is unfolded, taller than its own content; the arrow then points up.
    if (auto list = moreMenuTableView(); list && m_mainViewHeightConstraint) {
        // The extra 1 keeps small differences in height from counting as unfolding. With a main
        // height of 79, a row of 80 is still folded and a row of 322 is unfolded.
        const bool unfolded = contentView()->bounds().size.height > m_mainViewHeightConstraint->constant() + 1;
        list->setHidden(!unfolded);
        if (auto more = moreImageView())
            more->setTransform(unfolded ? ui::AffineTransform::rotation(kPi) : ui::AffineTransform());
    }
}

// Moves the highlight the first time it is found outside main; later calls find it there and
// return it unchanged. In an unfolded row it then covers the row's own content and not the
// sub-entries.
std::shared_ptr<ZOVImageView> MenuItemTableViewCell::highlightedImageView() {
    auto highlight = ZOVTableViewCell::highlightedImageView();
    auto main = mainView();
    if (highlight && main && highlight->superview().get() != main.get()) {
        // The local shared_ptr keeps the view alive between leaving the old parent and joining
        // main.
        highlight->removeFromSuperview();
        highlight->setFrame(main->bounds());
        // The frame is set once, so the flexible size is what lets the highlight follow main when
        // its height constant or the row's width changes.
        highlight->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        main->addSubview(highlight);
    }
    return highlight;
}

std::int64_t MenuItemTableViewCell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    // Returning zero here also ends the nesting: a row whose entry has no sub-entries has an
    // embedded list that asks for no further rows.
    if (!m_menuItem || !m_menuItem->subMenuItemsArray()) return 0;
    return static_cast<std::int64_t>(m_menuItem->subMenuItemsArray()->size());
}

// The entry and its sub-entries are used without a test, relying on the row count above being zero
// when either is missing. The index must lie within the sub-entries, as at() throws otherwise.
std::shared_ptr<ui::TableViewCell> MenuItemTableViewCell::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         ns::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<MenuItemTableViewCell>(table.dequeueReusableCell(kCellIdentifier, indexPath));
    if (!cell) return nullptr;
    const auto& items = *m_menuItem->subMenuItemsArray();
    const auto& item = items.at(static_cast<std::size_t>(indexPath.row));
    cell->setMenuItem(item);
    // Sub-rows take over the parent's content height. It is set each time because a reused row may
    // carry another value.
    if (cell->mainViewHeightConstraint() && m_mainViewHeightConstraint)
        cell->mainViewHeightConstraint()->setConstant(m_mainViewHeightConstraint->constant());
    const bool active = item->isActive();
    // Set in both cases, so a reused row that was disabled for an inactive entry responds again
    // for an active one.
    cell->setUserInteractionEnabled(active);
    if (!active) cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    // With three sub-entries, row 2 gives 2 + 1 = 3 and is the last, so it loses its separator.
    cell->setIsLastCell(indexPath.row + 1 == static_cast<std::int64_t>(items.size()));
    // Passed on even when null, which restores a reused row that last showed its icon alone.
    cell->setIconOnlyCenterX(m_iconOnlyCenterX);
    return cell;
}

// Every sub-row gets the same height, for example 79 + 2 = 81, so three of them need 243 below the
// parent's own content.
ui::Float MenuItemTableViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    const ui::Float own = m_mainViewHeightConstraint ? m_mainViewHeightConstraint->constant() : kDefaultMainViewHeight;
    return own + kSubRowExtraHeight;
}

// An index outside the current sub-entries is ignored. The delegate is locked for the duration of
// the call, and if it no longer exists the choice has no effect.
void MenuItemTableViewCell::tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    if (!m_menuItem || !m_menuItem->subMenuItemsArray()) return;
    const auto& items = *m_menuItem->subMenuItemsArray();
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(items.size())) return;
    if (auto listener = delegate()) listener->menuItemTableViewCellDidSelectSubItem(*this, items[indexPath.row]);
}

// The class object is created on the first call and linked to the base class's. Its factory makes
// a row without content, unlike the nibs' factory.
const ns::Class& MenuItemTableViewCell::staticClass() {
    static const ns::Class cls("MenuItemTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<MenuItemTableViewCell>(); });
    return cls;
}
// Virtual, so a caller holding a base class pointer still gets this class.
const ns::Class& MenuItemTableViewCell::objectClass() const { return staticClass(); }
