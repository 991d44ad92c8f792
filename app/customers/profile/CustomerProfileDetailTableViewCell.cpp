/*
 * Draws one row of the customer details card: a customer field with icon, title and value, a note,
 * or the notices and notes rows. The nib builders create the views and their constraints in code,
 * awakeFromNib adapts them to the device, and applySkin colours them and draws again once the row
 * has a type. Drawing goes through updateUI, which first undoes what the last value left behind
 * and then asks getCustomerModelFieldValue to pick, mask and decorate the new one. The model
 * object, field, club and scenario therefore have to be set before updateUI runs. Start-up code at
 * the end registers the nibs and creates the class objects.
 */
#include "customers/profile/CustomerProfileDetailTableViewCell.h"

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "customers/CustomerHelpers.h"
#include "customers/edit/AddressMapInterfaces.h"
#include "customers/page/CustomerGroupColorCollectionView.h"
#include "customers/page/ZOVCustomerViewController.h"
#include "customers/profile/CustomerConsentTextInterface.h"
#include "ns/Strings.h"
#include "records/AppImageGroups.h"
#include "records/CustParamAddress.h"
#include "records/CustParamView.h"
#include "records/Customer.h"
#include "records/CustomerCard.h"
#include "records/CustomerModelMethods.h"
#include "records/CustomerNotes.h"
#include "records/RecordValues.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/TextAttachment.h"
#include "ui/TextAttributes.h"

namespace {
// This field and the cards are composed in getCustomerModelFieldValue. Their branches are reached
// only when the customer record does not answer to the key itself.
constexpr const char* kFullAddressField = "fullAddress";
constexpr const char* kCardsField = "cards";
// The birth date is a property of the record made from its day, month and year columns, not a column of its own.
constexpr const char* kBirthdateField = "birthdate";
using customerhelpers::kEmailField;
using customerhelpers::kGroupColorField;
using customerhelpers::kMobileField;
using customerhelpers::kPhoneField;
using customerhelpers::kTermsField;
constexpr const char* kOverviewView = "Overview";
// Used for an e-mail address that passed validation, and on a tablet also for one shown with the
// lock. An address's colour comes from the validation colour list instead.
constexpr const char* kValidatedColor = "customerValidatedFieldsTextColor";
// Drawn before the value on a phone, where the tick carries the validation colour and the text
// keeps the label's own. A tablet colours the text and needs no tick.
constexpr const char* kTickImage = "editListTick";
constexpr const char* kTermTraceImage = "customerTermTraceButton";
constexpr const char* kTermTraceButtonColor = "customerProfileButtonColor";
// The consent history screen of the consent module; a program without it shows the button to no effect.
constexpr const char* kTermTraceScreenClass = "CustomerTermTraceViewController";
constexpr std::uint64_t kTermTraceSizeStyle = 1;
// Space, image, space, value: the value starts at index 3.
constexpr std::size_t kValueStartWithImage = 3;
// The value's text colour (theme "default") and the icons' tint (theme "tintDefaultColor").
constexpr std::int64_t kValueTextColorTheme = 0;
constexpr std::int64_t kIconTintTheme = 6;
// The distance to the container's side edges, used by all three layouts and by the notices row.
// Changing it moves them together.
constexpr double kProfileRowMargin = 20.0;
constexpr double kIconSize = 24.0;
// Fixes where the values start on a tablet, so that they line up from row to row. The phone
// layouts do not activate this width.
constexpr double kTitleWidth = 200.0;
// A phone's row: the title's and the value's distance from the row's edges, and between them.
constexpr double kPhoneRowInset = 8.0;
constexpr double kPhoneTitleGap = 2.0;
// The smallest a value shrinks to (of its font's size) so that its widest word fits the row.
constexpr double kValueMinimumScale = 0.6;
// The consent button's side. The image insets set in applySkin are taken out of it, so the two
// have to be changed together.
constexpr double kTermTraceButtonSize = 30.0;
constexpr double kProfileRowGap = 10.0;

// Group colour fields are recognised by a part of their name, so a longer field name that contains
// kGroupColorField is treated as a colour field too.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The masking rule of contact values: fewer than 4 characters become "***", longer ones keep their last 4.
std::string limited(const std::string& value) {
    return textOf(NSStringAdditions::limitDisplayAtString(ns::Value(value)));
}
}  // namespace

// ---- The nibs: a tablet row reads icon, title (fixed width) and value on one line, the consent button at the
// value's end and the colour tags over the value; the phone's first row stacks the title over a larger value. ----

struct CustomerProfileDetailTableViewCellNib {
    // Builds either the main details row or the ordinary row, whose layout depends on the device.
    // The constraints common to all are collected first and the vertical arrangement is added per
    // case. The views, and the constraints that later code switches, are then stored in the cell,
    // so a new layout has to fill the same members.
    static std::vector<std::shared_ptr<ns::Object>> build(bool mainDetails) {
        auto cell = ui::View::create<CustomerProfileDetailTableViewCell>(ui::Rect(0, 0, 320, 50));
        cell->m_mainDetails = mainDetails;
        const auto& content = cell->contentView();
        auto container = ui::View::create<ZOVView>();
        auto icon = ui::View::create<ZOVImageView>();
        auto title = ui::View::create<ZOVLabel>();
        auto value = ui::View::create<ZOVLabel>();
        auto button = ui::View::create<ZOVButton>();
        auto tags = ui::View::create<CustomerGroupColorCollectionView>();
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(container);
        // All views join the container before any constraint is activated, because a constraint
        // between two views needs a common ancestor. Turning the autoresizing translation off
        // keeps frame-made constraints from conflicting with the ones below.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{icon, title, value, button, tags}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            container->addSubview(v);
        }
        icon->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        // Alpha, not the hidden flag, records whether the colours are showing: updateUI tests it
        // for 1. The row starts with the value visible and the colours not.
        tags->setAlpha(0);
        auto iconHeight = icon->heightAnchor().constraintEqualToConstant(kIconSize);
        auto iconLeading = icon->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor(), kProfileRowMargin);
        auto titleLeading = title->leadingAnchor().constraintEqualToAnchor(icon->trailingAnchor(), kProfileRowGap);
        auto titleWidth = title->widthAnchor().constraintEqualToConstant(kTitleWidth);
        // Kept out of the common list because customerButtonShow switches it. While active, the
        // value ends 60 points before the container's edge: margin 20, button 30, gap 10. While
        // inactive, the value runs to 20 points from the edge.
        auto valueToButton = button->leadingAnchor().constraintEqualToAnchor(value->trailingAnchor(), kProfileRowGap);
        auto valueToEdge =
            container->trailingAnchor().constraintEqualToAnchor(value->trailingAnchor(), kProfileRowMargin);
        // The value takes the rest of the row (a long value wraps in it rather than in its own last width), unless
        // the button stands at the end.
        valueToEdge->setPriority(ui::kLayoutPriorityRequired - 1);
        // These hold in all three layouts. The value's end has both an equality that may yield and
        // a required minimum margin, so the button can push the value inwards but nothing can push
        // it outwards past the margin.
        std::vector<ui::LayoutConstraintPtr> constraints{
            container->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            container->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
            iconLeading,
            icon->widthAnchor().constraintEqualToConstant(kIconSize),
            iconHeight,
            titleLeading,
            button->widthAnchor().constraintEqualToConstant(kTermTraceButtonSize),
            button->heightAnchor().constraintEqualToConstant(kTermTraceButtonSize),
            container->trailingAnchor().constraintEqualToAnchor(button->trailingAnchor(), kProfileRowMargin),
            valueToEdge,
            container->trailingAnchor().constraintGreaterThanOrEqualToAnchor(value->trailingAnchor(),
                                                                             kProfileRowMargin),
            tags->leadingAnchor().constraintEqualToAnchor(value->leadingAnchor()),
            tags->trailingAnchor().constraintEqualToAnchor(value->trailingAnchor()),
            tags->heightAnchor().constraintEqualToConstant(CustomerGroupColorCollectionView::kTagHeight + 2),
        };
        // This test comes before the device test, so the main details row has the same layout
        // wherever it is used.
        if (mainDetails) {
            // The phone's first row: the title at the top, the value large below it.
            constraints.insert(
                constraints.end(),
                {
                    icon->topAnchor().constraintEqualToAnchor(container->topAnchor(), kProfileRowMargin),
                    title->centerYAnchor().constraintEqualToAnchor(icon->centerYAnchor()),
                    container->trailingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(),
                                                                                     kProfileRowMargin),
                    value->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), kProfileRowGap),
                    // The colours stand below the title, where the value would start.
                    tags->topAnchor().constraintEqualToAnchor(value->topAnchor()),
                    value->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor(), kProfileRowMargin),
                    container->bottomAnchor().constraintGreaterThanOrEqualToAnchor(value->bottomAnchor(),
                                                                                   kProfileRowGap),
                    button->centerYAnchor().constraintEqualToAnchor(value->centerYAnchor()),
                });
        } else if (GlobalMethods::isIphoneDevice()) {
            // A phone's row: the title over the value, which takes the row's whole width and as many lines as it
            // needs (the row grows with it), so that a number, an address or a mask is never broken inside.
            constraints.insert(
                constraints.end(),
                {
                    title->topAnchor().constraintEqualToAnchor(container->topAnchor(), kPhoneRowInset),
                    container->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor(), kProfileRowMargin),
                    value->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), kPhoneTitleGap),
                    // A note's row has no title.
                    value->topAnchor().constraintGreaterThanOrEqualToAnchor(container->topAnchor(), kPhoneRowInset),
                    value->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor(), kProfileRowMargin),
                    container->bottomAnchor().constraintGreaterThanOrEqualToAnchor(value->bottomAnchor(),
                                                                                   kPhoneRowInset),
                    // The colours stand where the value would.
                    tags->topAnchor().constraintEqualToAnchor(value->topAnchor()),
                    container->bottomAnchor().constraintGreaterThanOrEqualToAnchor(tags->bottomAnchor(),
                                                                                   kPhoneRowInset),
                    button->centerYAnchor().constraintEqualToAnchor(value->centerYAnchor()),
                    container->bottomAnchor().constraintGreaterThanOrEqualToAnchor(button->bottomAnchor(),
                                                                                   kPhoneRowInset),
                });
        } else {
            // On a tablet the value starts 264 points from the container's edge: 20 margin, 24
            // icon, 10 gap, 200 title, 10 gap. Centring alone would let a tall title or value run
            // out of the row, so the minimum distances of 4 points at the top hold them inside it.
            constraints.insert(
                constraints.end(),
                {
                    icon->centerYAnchor().constraintEqualToAnchor(container->centerYAnchor()),
                    title->centerYAnchor().constraintEqualToAnchor(container->centerYAnchor()),
                    title->topAnchor().constraintGreaterThanOrEqualToAnchor(container->topAnchor(), 4),
                    titleWidth,
                    value->leadingAnchor().constraintEqualToAnchor(title->trailingAnchor(), kProfileRowGap),
                    value->centerYAnchor().constraintEqualToAnchor(container->centerYAnchor()),
                    tags->centerYAnchor().constraintEqualToAnchor(value->centerYAnchor()),
                    // A row of colours is as tall as its chips (rows of other fields drop them).
                    tags->topAnchor().constraintGreaterThanOrEqualToAnchor(container->topAnchor(), 4),
                    container->bottomAnchor().constraintGreaterThanOrEqualToAnchor(tags->bottomAnchor(), 4),
                    value->topAnchor().constraintGreaterThanOrEqualToAnchor(container->topAnchor(), 4),
                    button->centerYAnchor().constraintEqualToAnchor(container->centerYAnchor()),
                });
        }
        ui::LayoutConstraint::activateConstraints(constraints);
        // Active at first, like the visible button it belongs to. The first updateUI sets both
        // from the field shown.
        valueToButton->setActive(true);
        cell->m_containerView = container;
        cell->m_customerImageView = icon;
        cell->m_customerTitleLabel = title;
        cell->m_customerDataLabel = value;
        cell->m_customerButton = button;
        cell->m_customerGroupCollectionView = tags;
        cell->m_customerImageViewHeightConstraint = iconHeight;
        cell->m_customerImageViewLeadingToSuperview = iconLeading;
        cell->m_customerTitleLeadingConstraint = titleLeading;
        // Null for the main details row, which has no fixed title width, so code that uses it has
        // to test it first.
        cell->m_customerTitleLabelWidthConstraint = mainDetails ? nullptr : titleWidth;
        cell->m_dataLabelWithButtonHorizontalConstraint = valueToButton;
        // The cell holds the button and the button holds this action. A strong pointer captured
        // here would close the circle and the cell would never be released.
        std::weak_ptr<CustomerProfileDetailTableViewCell> weak = cell;
        button->addTarget(
            cell,
            [weak](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock()) self->didCustomerButtonTapped(sender.shared_from_this());
            },
            ui::ControlEventTouchUpInside);
        return {cell};
    }
};

void CustomerProfileDetailTableViewCell::registerNibs() {
    // The static flag makes the registration run once, however often this is called. The value
    // itself has no use.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, [](const auto&) { return CustomerProfileDetailTableViewCellNib::build(false); });
        ui::Nib::registerNib(kMainDetailsNibName,
                             [](const auto&) { return CustomerProfileDetailTableViewCellNib::build(true); });
        return true;
    }();
    (void)registered;
}

// ---- Life cycle and skin ----

void CustomerProfileDetailTableViewCell::awakeFromNib() {
    // The base class goes first, so that the settings below have the last word over its defaults.
    ModelTableViewCell::awakeFromNib();
    setClipsToBounds(true);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The tag view was created in code, not loaded from a nib of its own, so its set-up is called
    // by hand here.
    if (auto tags = customerGroupCollectionView()) tags->awakeFromNib();
    // The test for an existing recognizer keeps a second call from adding another one, which would
    // open the e-mail twice for one tap. The recognizer stays attached for all fields; updateUI
    // and the e-mail branch decide whether the label reacts.
    if (auto value = customerDataLabel(); value && !m_valueTap) {
        m_valueTap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        std::weak_ptr<CustomerProfileDetailTableViewCell> weak =
            std::static_pointer_cast<CustomerProfileDetailTableViewCell>(shared_from_this());
        m_valueTap->addTarget(weak, [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->didTapTableViewCell();
        });
        value->addGestureRecognizer(m_valueTap);
    }
    if (GlobalMethods::isIphoneDevice()) {
        // Removing the icon also removes the constraints tied to it, as Auto Layout does for a
        // removed view. Through them the title stood 54 points in (20 + 24 + 10), which would
        // contradict the new leading edge of 20 set below.
        if (auto icon = customerImageView()) icon->removeFromSuperview();
        if (m_customerTitleLabelWidthConstraint) m_customerTitleLabelWidthConstraint->setActive(false);
        if (auto title = customerTitleLabel(); title && containerView()) {
            title->setTextAlignment(ui::TextAlignment::Left);
            title->leadingAnchor()
                .constraintEqualToAnchor(containerView()->leadingAnchor(), kProfileRowMargin)
                ->setActive(true);
        }
        // In the main details row the title was centred on the icon, so with the icon gone it has
        // no vertical position until this one is set. The ordinary phone row already pins its
        // title to the top.
        if (m_mainDetails)
            if (auto title = customerTitleLabel(); title && containerView())
                title->topAnchor()
                    .constraintEqualToAnchor(containerView()->topAnchor(), kProfileRowMargin)
                    ->setActive(true);
    }
    // The button stays hidden until a consent summary is drawn. The other fields never show it.
    if (auto button = customerButton()) button->setHidden(true);
}

void CustomerProfileDetailTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    auto title = customerTitleLabel();
    auto value = customerDataLabel();
    if (GlobalMethods::isIphoneDevice()) {
        if (value) {
            UIViewTheme::applyThemeTextColorName(value, "editTextFontColor");
            UIViewTheme::applyThemeFontStyle(value, 2, m_mainDetails ? 6 : 4);
        }
        // On a phone the title stands over the value like a floating label of the edit form and
        // takes that colour; a tablet uses the colour of the form's ordinary labels.
        if (title) UIViewTheme::applyThemeTextColorName(title, "editFloatingLabelsColor");
        setCustomSeparatorStyle(11);
        applyCustomSeparatorColorThemeName(std::string("editLineColor"));
    } else {
        if (value) {
            // The skins' default text colour: their inverted one would be white on the card's white.
            UIViewTheme::applyThemeTextColor(value, kValueTextColorTheme);
            UIViewTheme::applyThemeFontStyle(value, 2, 3);
        }
        if (title) UIViewTheme::applyThemeTextColorName(title, "editLabelsColor");
    }
    if (title) {
        UIViewTheme::applyThemeFontStyle(title, 2, 3);
        // The two lines are for long translations, which have to wrap within the title's width.
        title->setNumberOfLines(2);
    }
    if (value) {
        applyValueLines(*value);
    }
    if (auto icon = customerImageView()) icon->applyThemeTintColor(kIconTintTheme, 1);
    if (auto button = customerButton()) {
        button->applyThemeTintColor(13, 2, ui::ControlStateHighlighted);
        button->applyThemeTintColorName(std::string(kTermTraceButtonColor), 2);
        // Six points on each side leave the image 18 by 18 of the button's 30 by 30, while the
        // whole button still takes the tap.
        button->setImageEdgeInsets(ui::EdgeInsets{6, 6, 6, 6});
        UIViewTheme::applyLayerThemeWithColorTheme(button, 31, 7);
        button->applyThemeImageName(kTermTraceImage, AppImageGroups::kCustomer, std::nullopt, ui::ControlStateNormal,
                                    true, kTermTraceButtonColor, 2);
    }
    // The drawn value follows the new skin's colours.
    if (!m_typeCell.empty()) updateUI();
}

// ---- Drawing ----

std::shared_ptr<Customer> CustomerProfileDetailTableViewCell::customerObject() const {
    // Null when there is no model object or when the row shows a note, so callers have to test the
    // result.
    return std::dynamic_pointer_cast<Customer>(modelObject().object());
}

// Set the field before updateUI, which reads it for the title, the value and the icon. A row for
// any other field gives up its colour tags, whose height would otherwise stretch it. Nothing here
// puts them back, so a cell that has held another field cannot serve a group colour field later.
void CustomerProfileDetailTableViewCell::setModelField(const std::string& field) {
    m_modelField = field;
    if (contains(field, kGroupColorField)) return;
    if (auto tags = customerGroupCollectionView(); tags && tags->superview()) tags->removeFromSuperview();
}

// Switches the button and the constraint that makes room for it together. With the constraint left
// active, a hidden button would still cost the value 40 points of width.
void CustomerProfileDetailTableViewCell::customerButtonShow(bool show) {
    if (auto button = customerButton()) {
        button->setHidden(!show);
        button->setAlpha(show ? 1 : 0);
    }
    if (m_dataLabelWithButtonHorizontalConstraint) m_dataLabelWithButtonHorizontalConstraint->setActive(show);
}

// The colours and the value share one place in the row, so one is shown exactly when the other is
// not.
void CustomerProfileDetailTableViewCell::showGroupColors(bool show) {
    if (auto tags = customerGroupCollectionView()) tags->setAlpha(show ? 1 : 0);
    if (auto value = customerDataLabel()) value->setHidden(show);
}

void CustomerProfileDetailTableViewCell::applyValueLines(ZOVLabel& value) const {
    // A phone's row grows with its value (any number of lines); a tablet's row is 50 points tall: two lines. Lines
    // break between words only ("Skin consultation", "(+357) 6900000456"); a word wider than the row (an e-mail
    // address, a masked value, one word of stars) makes the value shrink until it fits.
    value.setNumberOfLines(GlobalMethods::isIphoneDevice() ? 0 : 2);
    value.setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
    value.setAdjustsFontSizeToFitWidth(true);
    // The shrinking stops here: a value with a 15-point font goes down to 9 points at the least,
    // and what still does not fit is then cut.
    value.setMinimumScaleFactor(kValueMinimumScale);
}

// Draws the row anew from the fields set on the cell and may be called any number of times. Rows
// are reused, so whatever a former value switched on is undone before the new value is looked up.
// The lookup may then switch the button, the tap or the colours on again, so the resets have to
// stay before it.
void CustomerProfileDetailTableViewCell::updateUI() {
    auto value = customerDataLabel();
    auto title = customerTitleLabel();
    // A reused row that showed an e-mail address would otherwise go on opening a message when
    // tapped on another field.
    if (value) value->setUserInteractionEnabled(false);
    customerButtonShow(false);
    std::string text;
    std::optional<ns::AttributedString> attributed;
    if (m_typeCell == kTypeCustomer) {
        // Brings the value label back after a colour field. If the row shows colours again,
        // getCustomerModelFieldValue turns them on in the same pass.
        if (auto tags = customerGroupCollectionView(); tags && tags->alpha() == 1) showGroupColors(false);
        if (title)
            title->applyTranslationKey(
                CustomerModelMethods::getTranslationForCustomerField(m_modelField).value_or(m_modelField));
        // A row that showed a note before (which neither shrinks nor wraps freely) takes a value's lines again.
        if (value) applyValueLines(*value);
        // Fills the plain text and, for fields with an icon, colour or summary, the attributed one
        // as well. The attributed one wins below.
        getCustomerModelFieldValue(&text, &attributed, value);
    } else if (m_typeCell == kTypeNotes) {
        if (title) title->removeFromSuperview();
        // The model object of such a row is the note itself, not the customer. Any other object
        // leaves the text empty.
        if (auto note = std::dynamic_pointer_cast<CustomerNotes>(modelObject().object())) text = textOf(note->notes());
        // Without the title the note's text takes the row's width from its leading edge.
        if (value && !m_noteLeadingConstraint && containerView()) {
            // Made once and remembered, so that drawing the row again does not add another
            // constraint each time.
            m_noteLeadingConstraint =
                value->leadingAnchor().constraintEqualToAnchor(containerView()->leadingAnchor(), kProfileRowMargin);
            m_noteLeadingConstraint->setActive(true);
            value->setTextAlignment(ui::TextAlignment::Left);
        }
        if (value) {
            // A note is cut after four lines with an ellipsis and keeps its font size, so a long
            // one neither shrinks nor fills the card.
            value->setNumberOfLines(4);
            value->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
            value->setAdjustsFontSizeToFitWidth(false);
        }
    }
    if (value) {
        if (attributed) {
            value->setCustomAttributedText(*attributed);
        } else {
            // An attributed text left from a former value is emptied before the plain text is set,
            // so that it does not stand in for the new value.
            if (value->customAttributedText() && value->customAttributedText()->length() > 0)
                value->setCustomAttributedText(ns::AttributedString());
            value->setText(text);
        }
    }
    if (auto icon = customerImageView()) icon->setImage(CustomerModelMethods::getImageForFieldIdentifier(m_modelField));
}

// Without a scenario, or with an empty code, nothing counts as masked. The scenario therefore has
// to be set before the row is drawn for its hiding rules to take effect.
bool CustomerProfileDetailTableViewCell::isFieldMasked() const {
    return m_scenarioToCheck && !m_scenarioToCheck->empty() &&
           CustParamView::shouldHideField(m_modelField, *m_scenarioToCheck);
}

// Works in three steps: read the raw value by the kind of field, shorten it if it must not be read
// in full, then decorate the contact fields. The order of the branches matters, since a field the
// record answers to is read directly and does not reach the composed ones. The consent summary
// returns early, having its own masking and formatting.
void CustomerProfileDetailTableViewCell::getCustomerModelFieldValue(std::string* value,
                                                                    std::optional<ns::AttributedString>* attributed,
                                                                    const std::shared_ptr<ui::Label>& label) {
    // The customer is held for the whole lookup, so the record cannot be released while its values
    // are being read.
    const std::shared_ptr<Customer> customer = customerObject();
    if (!customer || !value || !attributed) return;
    const std::string& field = m_modelField;
    const std::string club = m_clubCode.value_or("");
    const bool masked = isFieldMasked();
    std::string raw;
    if (field == kBirthdateField) {
        raw = customer->birthdate();
    } else if (customer->respondsToKey(field)) {
        raw = customer->valueDescriptionForKey(field);
        // A value of nothing but spaces counts as empty.
        if (ns::isBlank(raw)) raw.clear();
    } else if (contains(field, kGroupColorField)) {
        if (masked) {
            // A masked row gets a fixed text in place of the chips, and showGroupColors is not
            // called, so the value label stays visible.
            raw = kMaskedGroupColors;
        } else if (auto tags = customerGroupCollectionView()) {
            // The chips are drawn by the tag view itself, so raw stays empty and the method ends
            // at the blank test below.
            tags->loadWithCustomer(customer, club, field);
            showGroupColors(true);
        }
    } else if (field == kCardsField) {
        // Cards of other clubs are left out. Two cards 111 and 222 of the club read "111  ,222";
        // with no card there the row stays empty.
        std::string joined;
        for (const auto& card : customer->getCustomerCardsArray()) {
            if (!card || textOf(card->club()) != club) continue;
            if (!joined.empty()) joined += "  ,";
            joined += textOf(card->cardnumber());
        }
        raw = joined;
    } else if (field == kFullAddressField) {
        // Both reasons to hide an address, the scenario and the customer's consent, are settled
        // here, because the address is shortened while it is put together. The later steps
        // therefore leave its text alone.
        const bool limit = masked || !CustomerModelMethods::isAllowedCommunicationWay(field, customer);
        raw = CustParamAddress::getFullDescriptionOfAddressForModel(customer.get(), club, kOverviewView, limit);
    } else if (field == kTermsField) {
        // The consent summary is composed by the consent module once and kept on the customer record.
        auto terms = customer->termsAndSignature();
        // A summary already on the record is used as it is. Otherwise it takes both a consent
        // record and a consent module to compose one; if either is absent, the row stays empty.
        if (!terms)
            if (auto term = customer->getCustomerTerm())
                if (const auto* methods = CustomerTermMethodsClass::named()) {
                    auto made = std::make_shared<const ns::AttributedString>(
                        methods->getCustomerTermAttributedStringForCustomerTermModel(
                            term, customer, label ? label->font() : nullptr, label ? label->textColor() : nullptr,
                            GlobalMethods::isIphoneDevice(), masked));
                    customer->setTermsAndSignature(made);
                    terms = made;
                }
        if (terms && terms->length() > 0) {
            *attributed = *terms;
            // The consent history is offered only beside a summary that has content and is not
            // masked. Hidden consents would otherwise be a tap away.
            customerButtonShow(!masked);
        }
        return;
    }
    // Ends before the masking, so that an empty field stays empty: passed on, it would come back
    // as "***" and look like a hidden value.
    if (ns::isBlank(raw)) {
        *value = std::string();
        return;
    }
    const bool contact =
        field == kFullAddressField || field == kEmailField || field == kMobileField || field == kPhoneField;
    // A field masked by the scenario is shortened without a lock. The lock stands for a contact
    // way the customer has not allowed, and is looked at only when the scenario does not mask the
    // field.
    bool lock = false;
    if (masked) {
        // The masked group colours are already their mask.
        if (field != kFullAddressField && !contains(field, kGroupColorField)) raw = limited(raw);
    } else if (contact && !CustomerModelMethods::isAllowedCommunicationWay(field, customer)) {
        lock = true;
        // The number is shortened as well as marked: one ending in 0456 keeps those four
        // characters behind the lock.
        if (field != kFullAddressField) raw = limited(raw);
    }
    *value = raw;
    // Gets the text as it will be shown, already shortened where needed. Without a result the
    // plain value stays and is drawn in the label's own colour.
    if (contact)
        if (auto made = createdCustomAttributtedStringForModelFieldAndVlaue(raw, lock, label)) *attributed = *made;
}

std::optional<ns::AttributedString>
CustomerProfileDetailTableViewCell::createdCustomAttributtedStringForModelFieldAndVlaue(
    const std::string& value, bool gdprLock, const std::shared_ptr<ui::Label>& label) {
    // Decides by field and device on three things: an image before the text, the colour of the
    // text, and whether it can be tapped. Returning nothing means that the plain value is enough.
    const std::shared_ptr<Customer> customer = customerObject();
    if (!customer) return std::nullopt;
    const std::string& field = m_modelField;
    const ui::ColorPtr labelColor = label ? label->textColor() : nullptr;
    const ui::FontPtr font = label ? label->font() : nullptr;
    std::optional<ns::AttributedString> text;
    ui::ColorPtr valueColor = labelColor;
    bool hasImage = false;
    // Puts the image between two spaces before the value and notes that it did, because the colour
    // and font at the end have to skip these characters.
    auto prefixed = [&](const ns::AttributedString& image) {
        ns::AttributedString head(" ");
        head.append(image);
        head.append(ns::AttributedString(" " + value));
        hasImage = true;
        return head;
    };
    auto lockImage = [&] {
        auto image = CustomerModelMethods::getCustomerGDPRTextAttachmentAttributedStringForLabel(label);
        return image ? *image : ns::AttributedString();
    };
    auto tickImage = [&](const ui::ColorPtr& colour) {
        ui::ImagePtr image = UIImageSkin::imageNamed(kTickImage, AppImageGroups::kCustomer);
        auto attachment = ui::TextAttachment::create(image);
        if (image && font && image->size().height > 0) {
            // The tick is 1.2 times as tall as a capital letter and centred on it. With a capital
            // height of 10 it is 12 tall and starts at -1, so it stands out by one point above and
            // below. The width follows the image's proportions. Without an image or a font the
            // bounds keep their default.
            const ui::Float height = font->capHeight() * 1.2f;
            attachment->setBounds(ui::Rect(0, (font->capHeight() - height) / 2,
                                           image->size().width * height / image->size().height, height));
        }
        ns::AttributedString tick = ui::TextAttachment::attributedString(attachment);
        // The colour is set on the attachment's own character, so the tick can differ from the
        // text after it.
        if (colour)
            tick.addAttribute(ui::kForegroundColorAttributeName, ns::Value(colour), ns::Range{0, tick.length()});
        return tick;
    };
    if (field == kFullAddressField) {
        // The validation state is an index into the colour list: with three colours, 0 to 2 are
        // valid. A state that is no number, is negative or lies beyond the list gives no decorated
        // text, so the list is never read out of range.
        const ns::Value state = customer->validate_address();
        const auto& colours = CustomerModelMethods::validateAddressColorsArray();
        if (!state.isNumber() || state.integerValue() < 0 ||
            static_cast<std::size_t>(state.integerValue()) >= colours.size())
            return std::nullopt;
        const std::string& name = colours[static_cast<std::size_t>(state.integerValue())];
        ui::ColorPtr validation = UIColorSkin::colorThemeName(name, 2);
        // The second lookup is a fallback for a skin that has no colour of this name under the
        // first style.
        if (!validation) validation = UIColorSkin::colorThemeName(name, 1);
        if (GlobalMethods::isIphoneDevice()) {
            // On a phone the text keeps the label's colour; the validation shows in the tick, or
            // not at all when the lock takes its place.
            text = prefixed(gdprLock ? lockImage() : tickImage(validation));
        } else if (gdprLock) {
            text = prefixed(lockImage());
            valueColor = validation;
        } else {
            text = ns::AttributedString(value);
            valueColor = validation;
        }
    } else if (field == kEmailField) {
        // An address counts as validated when its form is right and the customer can be sent
        // e-mail. Failing either, it stays plain text, unless the lock has to be shown.
        const bool validated = NSStringAdditions::isValidEmail(value) && customer->canSendEmail();
        if (!validated && !gdprLock) return std::nullopt;
        ui::ColorPtr validation = UIColorSkin::colorThemeName(kValidatedColor, 1);
        if (gdprLock) {
            text = prefixed(lockImage());
            // A locked address is not underlined and does not react to taps, so it does not look
            // or act like a link on either device.
            valueColor = GlobalMethods::isIphoneDevice() ? labelColor : validation;
        } else {
            if (GlobalMethods::isIphoneDevice()) {
                text = prefixed(tickImage(validation));
            } else {
                text = ns::AttributedString(value);
                text->addAttribute(ui::kUnderlineStyleAttributeName, ns::Value(ns::kUnderlineStyleSingle),
                                   ns::Range{0, text->length()});
                valueColor = validation;
            }
            // Turns on the tap that updateUI switched off at the start of the drawing. It is
            // reached for a validated address without a lock, the one case in which
            // didTapTableViewCell goes on.
            if (auto dataLabel = customerDataLabel()) dataLabel->setUserInteractionEnabled(true);
        }
    } else if ((field == kMobileField || field == kPhoneField) && gdprLock) {
        text = prefixed(lockImage());
    } else {
        // Numbers without a lock and all remaining fields need no decoration.
        return std::nullopt;
    }
    const std::size_t start = hasImage ? kValueStartWithImage : 0;
    if (text->length() > start) {
        const ns::Range range{start, text->length() - start};
        if (valueColor) text->addAttribute(ui::kForegroundColorAttributeName, ns::Value(valueColor), range);
        if (font) text->addAttribute(ui::kFontAttributeName, ns::Value(font), range);
    }
    return text;
}

// ---- Actions ----

void CustomerProfileDetailTableViewCell::didTapTableViewCell() {
    auto value = customerDataLabel();
    // The recognizer sits on the label for all fields, so this test ties the action to the e-mail
    // case.
    if (!value || !value->isUserInteractionEnabled()) return;
    // Passes the customer, not the text on the label, so the shown text plays no part in the
    // message.
    if (auto customer = customerObject()) SendEmailToCustomerInterface::sendEmailToCustomerWith(customer);
}

void CustomerProfileDetailTableViewCell::didCustomerButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto customer = customerObject();
    auto page = containerViewController();
    // The button belongs to the consent field. A page is needed too, since the history is
    // presented over it.
    if (m_modelField != kTermsField || !customer || !page) return;
    const ns::Class* cls = ns::Class::named(kTermTraceScreenClass);
    auto screen = cls ? std::dynamic_pointer_cast<ZOVViewController>(cls->create()) : nullptr;
    if (!screen) return;
    // The customer has to be set before the screen is presented, so that it has its data when it
    // appears. A screen of another kind is presented without one.
    if (auto customerScreen = std::dynamic_pointer_cast<ZOVCustomerViewController>(screen))
        customerScreen->setCustomer(customer);
    TopContainerViewController::presentVC(screen, true, kTermTraceSizeStyle, page);
}

// The consent interface leaves the body of its destructor to this place, and the classes that
// implement it need it to link.
CustomerTermMethodsClass::~CustomerTermMethodsClass() = default;

// The class object is made on first use, after that of its parent, so the order in which source
// files start up does not matter. An object created through it is loaded from the ordinary row's
// nib, not from the main details one.
const ns::Class& CustomerProfileDetailTableViewCell::staticClass() {
    static const ns::Class cls("CustomerProfileDetailTableViewCell", &ModelTableViewCell::staticClass(), [] {
        return ZOVTableViewCell::newFromXibName<CustomerProfileDetailTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& CustomerProfileDetailTableViewCell::objectClass() const { return staticClass(); }

// ---- The phone's notices and notes rows ----

struct CustomerProfileNoticeTableViewCellNib {
    // Serves both rows, which differ in what updateUI writes and in the number of lines. The flag
    // is set here because the two share one class and nothing else tells them apart.
    static std::vector<std::shared_ptr<ns::Object>> build(bool notes) {
        auto cell = ui::View::create<CustomerProfileNoticeTableViewCell>(ui::Rect(0, 0, 320, 135));
        cell->m_isNotesRow = notes;
        const auto& content = cell->contentView();
        auto title = ui::View::create<ZOVLabel>();
        auto text = ui::View::create<ZOVLabel>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{title, text}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        // Notes are cut after four lines, while the notices are short messages that must all be
        // readable, so their number of lines is free.
        text->setNumberOfLines(notes ? 4 : 0);
        ui::LayoutConstraint::activateConstraints({
            title->topAnchor().constraintEqualToAnchor(content->topAnchor(), kProfileRowMargin),
            title->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kProfileRowMargin),
            content->trailingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(), kProfileRowMargin),
            text->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), kProfileRowGap),
            text->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kProfileRowMargin),
            content->trailingAnchor().constraintEqualToAnchor(text->trailingAnchor(), kProfileRowMargin),
            content->bottomAnchor().constraintGreaterThanOrEqualToAnchor(text->bottomAnchor(), kProfileRowGap),
        });
        cell->m_titleLabel = title;
        cell->m_textLabel = text;
        return {cell};
    }
};

// The notes row shows the first note of the customer's list; the notices row collects the messages
// that apply at the moment. Both write their text even when it is empty, which clears what a
// reused row showed before.
void CustomerProfileNoticeTableViewCell::updateUI() {
    auto title = titleLabel();
    auto text = textLabel();
    auto customer = std::dynamic_pointer_cast<Customer>(modelObject().object());
    if (!title || !text) return;
    if (m_isNotesRow) {
        title->applyTranslationKey("labelCustomerNotes");
        std::string notes;
        // The notes are looked up by the customer's code, so a customer without a text code, like
        // one without notes, gets an empty row.
        if (customer && customer->code().isString())
            if (auto list = CustomerNotes::fetchNotesForCustomerCode(customer->code().stringValue());
                list && !list->empty())
                notes = textOf(list->front()->notes());
        text->setText(notes);
        return;
    }
    title->applyTranslationKey("labelCustomerNotices");
    std::vector<std::string> lines;
    if (customer && customer->hasBirthdayToday())
        lines.push_back(
            NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("messageCustomerBirthdayToday"));
    const ns::Value info = customer ? customer->validate_info() : ns::Value();
    // The customer's data counts as complete only when the state is a number above zero. With no
    // value, 0 or -1 the message is shown, with 1 it is not. Without a customer there is no
    // message at all.
    if (customer && (!info.isNumber() || info.integerValue() <= 0))
        lines.push_back(
            NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("messageCustomerInfoToComplete"));
    std::string joined;
    // The line break goes before each message but the first, so a birthday alone gives one line
    // and no empty line above or below it.
    for (const auto& line : lines) joined += (joined.empty() ? "" : "\n") + line;
    text->setText(joined);
}

void CustomerProfileNoticeTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    // Set after the base class has applied its skin, so that the row shows no selection whatever
    // the skin asks for.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto title = titleLabel()) {
        UIViewTheme::applyThemeTextColorName(title, "editFloatingLabelsColor");
        UIViewTheme::applyThemeFontStyle(title, 2, 3);
    }
    if (auto text = textLabel()) {
        UIViewTheme::applyThemeTextColorName(text, "editTextFontColor");
        UIViewTheme::applyThemeFontStyle(text, 2, 4);
    }
}

const ns::Class& CustomerProfileNoticeTableViewCell::staticClass() {
    // Loads the notices nib, so an object made through the class is a notices row. The notes row
    // comes from its own nib.
    static const ns::Class cls("CustomerProfileNoticeTableViewCell", &ModelTableViewCell::staticClass(), [] {
        return ZOVTableViewCell::newFromXibName<CustomerProfileNoticeTableViewCell>(kNotificationsNibName);
    });
    return cls;
}
const ns::Class& CustomerProfileNoticeTableViewCell::objectClass() const { return staticClass(); }

namespace {
// Runs before main, while the program's static objects are set up, so the nibs can be found when
// the first table asks for them. The constant exists for this effect alone.
[[maybe_unused]] const bool kCustomerProfileDetailTableViewCellNibsRegistered = [] {
    CustomerProfileDetailTableViewCell::registerNibs();
    ui::Nib::registerNib(CustomerProfileNoticeTableViewCell::kNotificationsNibName,
                         [](const auto&) { return CustomerProfileNoticeTableViewCellNib::build(false); });
    ui::Nib::registerNib(CustomerProfileNoticeTableViewCell::kNotesNibName,
                         [](const auto&) { return CustomerProfileNoticeTableViewCellNib::build(true); });
    return true;
}();
// Calling staticClass here creates the class object at start-up instead of at the first row.
[[maybe_unused]] const ns::Class& kRowRegistered = CustomerProfileDetailTableViewCell::staticClass();
[[maybe_unused]] const ns::Class& kNoticeRegistered = CustomerProfileNoticeTableViewCell::staticClass();
}  // namespace
