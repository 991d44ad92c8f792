/*
 * Builds in code the panel for the anonymous customer and fills it with action buttons. The nib
 * builder lays out the caption, the places and the bottom line; the header refers to them weakly,
 * as its view tree keeps them alive. Setting the delegate is what creates the buttons: the module
 * list is walked in order, filtered by the offer callback, and each button made goes into the next
 * free place. The callback therefore has to be set before the delegate. Language and skin reach
 * the caption and the line through the same weak outlets, each checked before use.
 */
#include "customers/search/CustomerSearchHeaderView.h"

#include "Categories/UIViewConstraints.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "records/Customer.h"
#include "records/CustomerModules.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

// Together with the one-point line these give the panel's initial height: 34 + 64 + 1 = 99.
constexpr double kCaptionHeight = 34;
constexpr double kButtonsHeight = 64;
constexpr double kHeaderSideMargin = 16;

}  // namespace

// The caption over a row of four equal button places, and a line along the bottom.
struct CustomerSearchHeaderViewNib {
    // The argument is ignored: the outlets are assigned directly on the header, which the friend
    // declaration allows. The header is the single top-level object returned.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        // 375 is just a starting width; the constraints below tie everything to the header's
        // edges, so the content follows a later resize.
        auto header =
            ui::View::create<CustomerSearchHeaderView>(ui::Rect(0, 0, 375, kCaptionHeight + kButtonsHeight + 1));
        auto caption = ui::View::create<ZOVLabel>();
        auto line = ui::View::create<ZOVImageView>();
        // These views are placed by constraints alone. With the mask translation left on,
        // constraints made from their zero frames would conflict with the ones below.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{caption, line}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            header->addSubview(v);
        }
        // The caption's trailing edge is an upper limit, not a fixed position: a short text keeps
        // its own width, a long one ends 16 points before the header's edge.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            caption->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor(), kHeaderSideMargin),
            caption->trailingAnchor().constraintLessThanOrEqualToAnchor(header->trailingAnchor(), -kHeaderSideMargin),
            caption->topAnchor().constraintEqualToAnchor(header->topAnchor()),
            caption->heightAnchor().constraintEqualToConstant(kCaptionHeight),
            line->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor()),
            line->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor()),
            line->bottomAnchor().constraintEqualToAnchor(header->bottomAnchor()),
            line->heightAnchor().constraintEqualToConstant(1),
        };
        // Chains the places from left to right: the first starts at the header's edge, each later
        // one at its neighbour's end with the same width. In a header 375 wide each place gets 375
        // / 4 = 93.75.
        std::shared_ptr<ZOVView> previous;
        for (std::size_t i = 0; i < CustomerSearchHeaderView::kMaxButtons; ++i) {
            auto place = ui::View::create<ZOVView>();
            place->setTranslatesAutoresizingMaskIntoConstraints(false);
            header->addSubview(place);
            constraints.push_back(place->topAnchor().constraintEqualToAnchor(caption->bottomAnchor()));
            constraints.push_back(place->bottomAnchor().constraintEqualToAnchor(line->topAnchor()));
            constraints.push_back(previous ? place->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor())
                                           : place->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor()));
            if (previous) constraints.push_back(place->widthAnchor().constraintEqualToAnchor(previous->widthAnchor()));
            header->m_buttonViews[i] = place;
            previous = place;
        }
        // Closes the chain at the right edge. Without it the places would be equal to each other
        // but have no definite width.
        constraints.push_back(previous->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor()));
        // Activated once all views are in the header, since a constraint between two views needs a
        // common ancestor.
        ui::LayoutConstraint::activateConstraints(constraints);
        header->m_customerNameDataLabel = caption;
        header->m_bottomImageView = line;
        header->m_customer = Customer::getDefCustomer();
        return {header};
    }
};

namespace {
// The comma expression calls registerNib for its effect during static initialisation and leaves
// true as the value.
const bool kCustomerSearchHeaderViewNibRegistered = (CustomerSearchHeaderView::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerSearchHeaderViewClassRegistered = CustomerSearchHeaderView::staticClass();
}  // namespace

// The local static runs the registration on the first call only, so further calls do no harm.
void CustomerSearchHeaderView::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerSearchHeaderViewNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerSearchHeaderViewNibRegistered;
}

// Null for an index of 4 or more, and also when the place no longer exists. setDelegate relies on
// this to stop once the places are used up.
std::shared_ptr<ZOVView> CustomerSearchHeaderView::buttonView(std::size_t index) const {
    return index < kMaxButtons ? m_buttonViews[index].lock() : nullptr;
}

// Starts from nothing on each call: the earlier buttons leave their places before new ones are
// made, so a repeated call never stacks two buttons in one place.
void CustomerSearchHeaderView::setDelegate(const std::shared_ptr<ModelTableViewCellActionViewDelegate>& delegate) {
    m_delegate = delegate;
    for (const auto& view : m_actionViews) view->removeFromSuperview();
    m_actionViews.clear();
    const ns::Value selected = SettingsBundle::languageSelection();
    const std::string language = selected.isString() ? selected.string() : std::string();
    const auto& modules = CustomerModules::defCustomerSubModulesArray();
    // Advances only when a button has been placed, so a skipped module leaves no gap. Of five
    // modules with the second not offered, the first, third, fourth and fifth take places 0, 1, 2
    // and 3.
    std::size_t place = 0;
    for (std::uint64_t module : modules) {
        auto target = buttonView(place);
        if (!target) break;
        auto key = CustomerModules::getTranslationKeyForModule(module);
        // Without a callback every module passes. A module that has no translation key is asked
        // about with an empty one.
        if (m_offers && !m_offers(key.value_or(""))) continue;
        auto button = ModelTableViewCellActionView::newFromXibWithActionType(key.value_or(""), language);
        if (!button) continue;
        button->setActionViewDelegate(delegate);
        button->setBackgroundColor(ui::Color::clearColor());
        if (auto separator = button->separatorImageView()) separator->setBackgroundColor(ui::Color::clearColor());
        // A phone's quarter of the panel is narrow: a long caption shrinks on its one line rather than wraps.
        if (auto caption = button->actionViewLabel()) {
            caption->setNumberOfLines(1);
            caption->setAdjustsFontSizeToFitWidth(true);
            caption->setMinimumScaleFactor(0.7);
        }
        UIViewConstraints::addSubview(target, button, UIViewConstraints::defaultConstraints());
        m_actionViews.push_back(button);
        ++place;
    }
    m_totalButtons = m_actionViews.size();
}

void CustomerSearchHeaderView::applyLanguage() {
    // Through the label's translation key, so the caption follows a later language change as the buttons' do: the
    // panel is made once and kept by the search.
    if (auto caption = customerNameDataLabel()) caption->applyTranslationKey("buttonDefCustomer");
}

// The base skin is applied first so that the panel's own colours have the last word. The call
// needs a shared owner, so it cannot be made from a constructor.
void CustomerSearchHeaderView::applySkin() {
    ZOVView::applySkin();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeTextColor(self, 4);
    UIViewTheme::applyThemeBackgroundColorName(self, "customerFooterBackgroundColor");
    if (auto caption = customerNameDataLabel()) {
        caption->setFont(UIFontSkin::fontWithStyleAndCustomSize(2, ns::Value(26)));
        UIViewTheme::applyThemeTextColorName(caption, "footerPopupLabelTextColor");
    }
    if (auto line = bottomImageView()) UIViewTheme::applyThemeBackgroundColor(line, 7);
}

// The factory makes a bare view. Its outlets stay empty, because they are filled by the nib
// builder alone; a usable panel comes from newFromXib.
const ns::Class& CustomerSearchHeaderView::staticClass() {
    static const ns::Class cls("CustomerSearchHeaderView", &ZOVView::staticClass(),
                               [] { return ui::View::create<CustomerSearchHeaderView>(); });
    return cls;
}
const ns::Class& CustomerSearchHeaderView::objectClass() const { return staticClass(); }
