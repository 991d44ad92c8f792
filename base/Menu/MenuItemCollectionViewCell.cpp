/*
 * Builds and drives a strip cell whose views are made in code. The factory registered for each nib
 * name creates the cell and calls buildContent, which adds icon, caption and comment and prepares
 * two alternative pairs of constraints for the icon. The other methods reach the views through
 * weak references and skip those that are gone. setMenuItem passes the cell to its entry,
 * setIconOnlyCenterX swaps the constraint pairs, and setHighlighted recolours caption and icon.
 */
#include "Menu/MenuItemCollectionViewCell.h"

#include <vector>

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/Color.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr const char* kHighlightedTextColor = "buttonHighlightedTextColor";
constexpr const char* kMenuTextColor = "labelMenu";
// Used both to name the icon's tint and to switch the icon's state. The two uses must agree, or
// the tint would belong to a state the icon never enters.
constexpr std::uint64_t kHighlightedState = 1;
}  // namespace

// The static's initialiser does the registering, so later calls skip the loop. Both names get the
// same factory, so left and right cells have the same tree.
void MenuItemCollectionViewCell::registerNibs() {
    static const bool registered = [] {
        for (const char* name : {kLeftNibName, kRightNibName}) {
            ui::Nib::registerNib(name, [](const std::shared_ptr<ns::Object>&) {
                auto cell = ui::View::create<MenuItemCollectionViewCell>();
                // Creating the cell does not fill it. Without this call the view getters return
                // null and the constraint members stay empty.
                cell->buildContent();
                return std::vector<std::shared_ptr<ns::Object>>{cell};
            });
        }
        return true;
    }();
    (void)registered;
}

// The nib's tree: the icon centred in the upper part, the caption and the comment below it.
void MenuItemCollectionViewCell::buildContent() {
    const auto content = contentView();
    auto image = ui::View::create<ZOVImageView>();
    image->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(image);
    auto label = ui::View::create<ZOVLabel>();
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(label);
    auto comments = ui::View::create<ZOVLabel>();
    comments->setTextAlignment(ui::TextAlignment::Center);
    comments->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(comments);
    m_iconTopConstraint = image->topAnchor().constraintEqualToAnchor(content->topAnchor(), 6);
    m_iconCenterXConstraint = image->centerXAnchor().constraintEqualToAnchor(content->centerXAnchor(), 0);
    // This pair is created but left inactive until setIconOnlyCenterX needs it. The horizontal one
    // measures from the content's leading edge, so its constant is the wanted centre x itself.
    m_iconOnlyCenterYConstraint = image->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor(), 0);
    m_iconOnlyCenterXConstraint = image->centerXAnchor().constraintEqualToAnchor(content->leadingAnchor(), 0);
    // The icon spans y 6 to 34, so the caption starts at 38 and the comment follows directly below
    // it. In a cell 100 wide both texts run from x 4 to 96.
    ui::LayoutConstraint::activateConstraints({
        m_iconTopConstraint,
        m_iconCenterXConstraint,
        image->widthAnchor().constraintEqualToConstant(28),
        image->heightAnchor().constraintEqualToConstant(28),
        label->topAnchor().constraintEqualToAnchor(image->bottomAnchor(), 4),
        label->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 4),
        label->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -4),
        comments->topAnchor().constraintEqualToAnchor(label->bottomAnchor(), 0),
        comments->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 4),
        comments->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -4),
    });
    // The members are weak, so once these locals end it is the view tree that keeps the three
    // views alive.
    m_menuImage = image;
    m_menuLabel = label;
    m_menuComments = comments;
}

void MenuItemCollectionViewCell::awakeFromNib() {
    ZOVCollectionViewCell::awakeFromNib();
    setEnableHighlightImageView(true);
}

void MenuItemCollectionViewCell::setIconOnlyCenterX(std::optional<double> centerX) {
    m_iconOnlyCenterX = centerX;
    const bool iconOnly = centerX.has_value();
    for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{menuLabel(), menuComments()})
        if (view) view->setHidden(iconOnly);
    // buildContent sets all four constraints together, so one from each pair stands for the rest.
    // A cell without that content just keeps the value and skips the swap.
    if (m_iconTopConstraint && m_iconOnlyCenterYConstraint) {
        std::vector<ui::LayoutConstraintPtr> full{m_iconTopConstraint, m_iconCenterXConstraint};
        std::vector<ui::LayoutConstraintPtr> alone{m_iconOnlyCenterYConstraint, m_iconOnlyCenterXConstraint};
        if (iconOnly) {
            // One pair goes off before the other comes on, because both place the icon. In a cell
            // 100 wide with a centre of 24, the full pair asks for x 50 and the other for 24.
            ui::LayoutConstraint::deactivateConstraints(full);
            // Set before activation, so the pair never takes effect with the centre of an earlier
            // call.
            m_iconOnlyCenterXConstraint->setConstant(*centerX);
            ui::LayoutConstraint::activateConstraints(alone);
        } else {
            ui::LayoutConstraint::deactivateConstraints(alone);
            ui::LayoutConstraint::activateConstraints(full);
        }
    }
    setNeedsLayout();
}

void MenuItemCollectionViewCell::setHighlighted(bool highlighted) {
    ZOVCollectionViewCell::setHighlighted(highlighted);
    if (auto overlay = highlightedImageView()) {
        if (auto parent = overlay->superview()) parent->sendSubviewToBack(overlay.get());
    }
    // Over the highlight the caption and the icon take the highlighted text colour, which reads on it.
    if (auto label = menuLabel())
        UIViewTheme::applyThemeTextColorName(label, highlighted ? kHighlightedTextColor : kMenuTextColor);
    if (auto icon = menuImage()) {
        // The tint is named for the highlighted state alone; the state set next decides whether it
        // shows, and 0 leaves it.
        icon->applyThemeTintColorName(std::string(kHighlightedTextColor), kColorCategoryFont, kHighlightedState);
        icon->setCurrentState(highlighted ? kHighlightedState : 0);
    }
}

// The base class's skin comes first, so the clear backgrounds set here have the last word.
void MenuItemCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    // The cell's own content lies over the highlight, which shows through it.
    for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{menuLabel(), menuComments(), menuImage()})
        if (view) view->setBackgroundColor(ui::Color::clearColor());
}

void MenuItemCollectionViewCell::setMenuItem(const MenuItemPtr& item) {
    // shared_from_this requires that a shared_ptr already owns the cell. A null item skips this
    // and merely releases the entry held.
    if (item) item->setCellView(std::static_pointer_cast<ui::View>(shared_from_this()));
    m_menuItem = item;
}

const ns::Class& MenuItemCollectionViewCell::staticClass() {
    // The factory here makes a bare cell; buildContent runs for cells that come from the nibs.
    static const ns::Class cls("MenuItemCollectionViewCell", &ZOVCollectionViewCell::staticClass(),
                               [] { return ui::View::create<MenuItemCollectionViewCell>(); });
    return cls;
}
const ns::Class& MenuItemCollectionViewCell::objectClass() const { return staticClass(); }
