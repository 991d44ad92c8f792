/*
 * Builds one tag cell in code, registered under a nib name, and paints it with a group colour. The
 * registration runs while the library loads, so the strip can look the nib up by name afterwards.
 * The builder creates the views and hands them to the cell; setCustColor then fills them for each
 * colour, and a skin change runs setCustColor again with the colour held.
 */
#include "customers/page/CustomerGroupColorCollectionViewCell.h"

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "records/CustGroupColor.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
using customerhelpers::kGroupColorTagLabelTheme;
using customerhelpers::kRoundedLayerTheme;
}  // namespace

// The view tree: the tag filling the cell, its description centred in it.
struct CustomerGroupColorCollectionViewCellNib {
    // The cell refers to the tag and label weakly, so the view tree is what keeps them alive: both
    // must be added as subviews before the local pointers go out of scope.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerGroupColorCollectionViewCell>();
        const auto& content = cell->contentView();
        auto tag = ui::View::create<ZOVView>();
        auto label = ui::View::create<ZOVLabel>();
        tag->setTranslatesAutoresizingMaskIntoConstraints(false);
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->applyTheme(kGroupColorTagLabelTheme, nullptr);
        content->addSubview(tag);
        tag->addSubview(label);
        // Centring makes the side margins equal, so the one leading limit also keeps the trailing
        // edge inside the tag. The strip sizes a tag as text width plus 50, so a text 62 wide in a
        // tag of 112 starts at 25.
        ui::LayoutConstraint::activateConstraints({
            tag->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            tag->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(tag->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(tag->bottomAnchor()),
            label->topAnchor().constraintEqualToAnchor(tag->topAnchor()),
            label->bottomAnchor().constraintEqualToAnchor(tag->bottomAnchor()),
            label->centerXAnchor().constraintEqualToAnchor(tag->centerXAnchor()),
            label->leadingAnchor().constraintGreaterThanOrEqualToAnchor(tag->leadingAnchor()),
        });
        cell->m_mainView = tag;
        cell->m_mainLabel = label;
        return {cell};
    }
};

namespace {
const bool kCustomerGroupColorCollectionViewCellNibRegistered =
    (CustomerGroupColorCollectionViewCell::registerNib(), true);
}  // namespace

void CustomerGroupColorCollectionViewCell::registerNib() {
    // The local static makes repeated calls register the nib once, and works even when another
    // file's static initialiser calls first.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerGroupColorCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerGroupColorCollectionViewCellNibRegistered;
}

void CustomerGroupColorCollectionViewCell::setCustColor(std::shared_ptr<CustGroupColor> colour) {
    // The colour is stored before the views are checked, so it isn't lost when they are absent. A
    // null colour clears background, text colour and text, which keeps a reused cell from showing
    // its former tag.
    m_custColor = std::move(colour);
    auto tag = mainView();
    auto label = mainLabel();
    if (!tag || !label) return;
    tag->setBackgroundColor(m_custColor ? m_custColor->getBackgroundRGBColor() : nullptr);
    // The description stands on the tag's colour.
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(m_custColor ? m_custColor->getLabelRGBColor() : nullptr);
    label->setText(m_custColor ? m_custColor->getDescr() : std::string());
}

void CustomerGroupColorCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    if (auto tag = mainView()) UIViewTheme::applyLayerTheme(tag, kRoundedLayerTheme);
    // A colour without its own values takes the skin's: shown again in the skin now selected.
    if (m_custColor) setCustColor(m_custColor);
}

// Creating a cell through its class goes through the nib as well, because a plainly created cell
// would have no tag or label to paint.
const ns::Class& CustomerGroupColorCollectionViewCell::staticClass() {
    static const ns::Class cls("CustomerGroupColorCollectionViewCell", &ZOVCollectionViewCell::staticClass(), [] {
        return ZOVCollectionViewCell::newFromXibName<CustomerGroupColorCollectionViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& CustomerGroupColorCollectionViewCell::objectClass() const { return staticClass(); }
