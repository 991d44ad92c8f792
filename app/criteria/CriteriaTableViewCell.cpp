/*
 * Shows one criterion of a search screen as a table row and lets the user edit its value: typed
 * text, a switch, a date picker or number pad that opens inside the row, or a selection screen
 * pushed by the cell delegate. Each editor ends in setValueObject of the criterion; the
 * criterion's change report then redraws the row and is passed on to the cell delegate. The views
 * are built by the nib struct, wired in awakeFromNib and styled in applySkin, which removes the
 * title views on phones, so code that uses them must accept null. Rows are reused: setModelObject
 * may bring another criterion at any time, and pickers made earlier are then bound again or
 * dropped.
 */
#include "criteria/CriteriaTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Categories/UIViewConstraints.h"
#include "DataPicker/NumPadViewController.h"
#include "GeneralClasses/GlobalMethods.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/CriteriaTableViewCellDelegate.h"
#include "ns/Calendar.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"
#include "ns/Timer.h"
#include "ui/BarButtonItem.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"
#include "ui/TableView.h"
#include "ui/Touch.h"

namespace {

// Image groups, colour categories and themes of the row.
constexpr std::int64_t kGlobalImageGroup = 1;
constexpr std::int64_t kTintCategoryImage = 2;
constexpr std::int64_t kTintCategoryText = 1;
constexpr std::int64_t kEditTextTheme = 13;
constexpr std::int64_t kSwitchTheme = 0;
constexpr std::int64_t kTitleFontStyle = 4;
constexpr std::int64_t kTitleFontSize = 3;
constexpr std::int64_t kTextFontStyle = 2;
constexpr std::int64_t kTextFontSize = 3;
// The clear-button mode of the text view's own engine: only while editing.
constexpr std::uint64_t kClearWhileEditing = 1;

// Geometry of the row (points).
constexpr double kInitialContentHeight = 60;
// Taken off the content height to get the height given to the text view's container: a 60 point
// row gives 60 - 8 = 52.
constexpr double kTextContainerMargin = 8;
constexpr double kPhoneTextLeftInset = 12;
constexpr double kTabletTextTopInset = 8;
constexpr double kRowButtonSide = 36;
constexpr double kButtonMargin = 8;
constexpr double kSwitchMargin = 12;
constexpr double kTabletTitleLeading = 16;
// Share of the row's width that the title box takes: on a row 1000 points wide the box is 320 wide
// and the value starts at 320 + 16 = 336.
constexpr double kTabletTitleWidthRatio = 0.32;
constexpr double kTitleToTextGap = 16;
constexpr double kTitleTrailingGap = 12;
constexpr double kTitleBoxGap = 1;
// Side of the square before it is turned. Its diagonal is about 19.8, so about 9.9 points stick
// out of the title box, which stays inside the 16 point gap before the value.
constexpr double kArrowSide = 14;
constexpr double kAlertHeight = 22;
constexpr double kAlertImageSide = 16;
constexpr double kAlertGap = 6;
constexpr double kPhoneAlertLeading = 10;
constexpr double kTabletAlertLeading = 0;
// A keyboard lower than this, or one that moves down more than kSmallKeyboardDrop, is the strip of an external
// keyboard.
constexpr double kSmallKeyboardHeight = 60;
constexpr double kSmallKeyboardDrop = 50;

constexpr const char* kRequiredFieldKey = "messageEditRequiredField";
constexpr const char* kMaximumLengthKey = "messageEditMaximumLength";
// Column type whose criteria are typed on the ASCII keyboard while an external keyboard is in use;
// see keyboardWillShow.
constexpr const char* kAsciiColumnType = "ASCII";
// The key of the keyboard's shortcut bar: the wildcard of the search's text comparisons.
constexpr const char* kPercentKey = "%";

// Skin names.
constexpr const char* kEmptyTitleBackground = "searchBarBackgroundColor";
constexpr const char* kArrowBackground = "searchCriteriaContainerBackgroundColor";
constexpr const char* kFilledTitleBackground = "searchCriteriaLabelBox";
constexpr const char* kFilledTitleText = "searchCriterioSelectedTextColor";
constexpr const char* kEmptyTitleText = "searchCriterioUnselectedTextColor";
constexpr const char* kAreaBackground = "editContainerBackgroundColor";
constexpr const char* kButtonTint = "searchCriteriaContainerBackgroundColor";
constexpr const char* kClearBackground = "clearBackgroundColor";
constexpr const char* kErrorColor = "errorLabelColor";
constexpr const char* kSwitchPlaceholderColor = "editFloatingLabelsColor";
constexpr const char* kPlaceholderColor = "editIconsColor";
constexpr const char* kClearImage = "clearTextFieldButton";
constexpr const char* kErrorImage = "errorImage";
constexpr const char* kDropDownArrowImage = "downArrowButton";
constexpr const char* kRightArrowImage = "rightArrowButton";

bool isBlank(const std::string& text) { return ns::isBlank(text); }

}  // namespace

// The row's layout: the content part (titles on tablets, the value text, the clear and arrow buttons or the switch,
// the alert line over its lower edge) above the opening area, which is 0 high while closed.
struct CriteriaTableViewCellNib {
    // Makes the views, then the view tree, then the constraints, and hands the cell its outlets
    // last. Constraints that are needed after the build are held in locals of their own, the
    // others are made inside the activation list. The cell is the only top-level object returned.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CriteriaTableViewCell>(ui::Rect(0, 0, 320, kInitialContentHeight));
        const auto& content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        auto filled = ui::View::create<ZOVLabel>();
        auto empty = ui::View::create<ZOVLabel>();
        auto arrow = ui::View::create<ZOVImageView>();
        auto halfArrow = ui::View::create<ZOVImageView>();
        auto text = ui::View::create<ZOVTextView>();
        auto clear = ui::View::create<ZOVButton>();
        auto action = ui::View::create<ZOVButton>();
        auto sw = ui::View::create<ZOVSwitch>();
        auto area = ui::View::create<ZOVView>();
        auto alert = ui::View::create<ZOVView>();
        auto alertImage = ui::View::create<ZOVImageView>();
        auto alertLabel = ui::View::create<ZOVLabel>();
        // With the autoresizing translation left on, each view would also get constraints from its
        // empty frame, and these would conflict with the anchors below.
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{main, filled, empty, arrow, halfArrow, text, clear,
                                                                action, sw, area, alert, alertImage, alertLabel}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        }
        // The tree must be complete before the constraints are activated: a constraint between two
        // views needs a common ancestor.
        content->addSubview(main);
        content->addSubview(area);
        // Tablets: the title column holds the caption at the same place filled or empty; a filled one shows on its
        // box, whose arrow (a square turned by 45 degrees, half of it under the box) points at the value.
        main->addSubview(arrow);
        // Later subviews draw over earlier ones. The box has to follow the arrow to cover its left
        // half, and both titles have to follow the box to be readable on it.
        main->addSubview(halfArrow);
        main->addSubview(empty);
        main->addSubview(filled);
        main->addSubview(text);
        main->addSubview(clear);
        main->addSubview(action);
        main->addSubview(sw);
        // Added after the text and the buttons, so that the 22 point alert line is drawn over the
        // lower part of the value instead of behind it.
        main->addSubview(alert);
        alert->addSubview(alertImage);
        alert->addSubview(alertLabel);
        // The closed area is 0 high but may still hold a picker; without clipping the picker would
        // be drawn outside it.
        area->setClipsToBounds(true);
        for (const auto& label : {filled, empty}) {
            label->setNumberOfLines(2);
            label->setAdjustsFontSizeToFitWidth(true);
            label->setMinimumScaleFactor(0.7);
        }
        alertLabel->setAdjustsFontSizeToFitWidth(true);
        alertLabel->setMinimumScaleFactor(0.6);

        // A minimum and not a fixed height: a value of several lines makes the text view, and with
        // it the row, higher than 60.
        auto mainHeight = main->heightAnchor().constraintGreaterThanOrEqualToConstant(kInitialContentHeight);
        // The one constraint that opens and closes the area; applyMoreInfoSelection sets its
        // constant to kOpenAreaHeight or back to 0.
        auto areaHeight = area->heightAnchor().constraintEqualToConstant(0);
        // The filled title is tied to the edges of the empty one, so this single constraint places
        // both captions.
        auto emptyLeading = empty->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kTabletTitleLeading);
        auto alertLeading = alert->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kPhoneAlertLeading);
        // Without the title labels (phones) the text starts at the leading edge.
        auto textLeadingAlone = text->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor());
        // Low priority lets the required constraint to the title box win on tablets. When
        // applySkin removes the box on phones, the constraints to it go with it and this one takes
        // effect.
        textLeadingAlone->setPriority(ui::kLayoutPriorityDefaultLow);
        // The text reaches the buttons, or the switch, whichever comes first.
        auto textWide = text->trailingAnchor().constraintEqualToAnchor(clear->leadingAnchor(), -kButtonMargin);
        // Below required, because the switch may ask for more room. Measured from the right edge,
        // the clear button ends the text at 8 + 36 + 8 = 52 points and the switch at 12 + 8 = 20
        // points plus its own width. A switch wider than 32 points therefore decides, and this
        // equality gives way.
        textWide->setPriority(ui::kLayoutPriorityDefaultHigh);
        // The chain content top, main, area, content bottom gives the row its height: 60 + 0 for a
        // closed row with a short value, 60 + kOpenAreaHeight for an open one. The action button
        // is centred on the clear button; they share one place, so their visibility has to be kept
        // opposite by showHideViewsForString and updateCellView.
        ui::LayoutConstraint::activateConstraints({
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            mainHeight,
            area->topAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            area->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            area->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            area->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            areaHeight,
            halfArrow->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            // A hairline apart from the box of the row above or below.
            halfArrow->topAnchor().constraintEqualToAnchor(main->topAnchor(), kTitleBoxGap),
            halfArrow->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), -kTitleBoxGap),
            halfArrow->widthAnchor().constraintEqualToAnchor(main->widthAnchor(), kTabletTitleWidthRatio, 0),
            emptyLeading,
            empty->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            empty->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            empty->trailingAnchor().constraintEqualToAnchor(halfArrow->trailingAnchor(), -kTitleTrailingGap),
            filled->leadingAnchor().constraintEqualToAnchor(empty->leadingAnchor()),
            filled->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            filled->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            filled->trailingAnchor().constraintEqualToAnchor(empty->trailingAnchor()),
            arrow->centerXAnchor().constraintEqualToAnchor(halfArrow->trailingAnchor()),
            arrow->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            arrow->widthAnchor().constraintEqualToConstant(kArrowSide),
            arrow->heightAnchor().constraintEqualToConstant(kArrowSide),
            text->leadingAnchor().constraintEqualToAnchor(halfArrow->trailingAnchor(), kTitleToTextGap),
            textLeadingAlone,
            text->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            text->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            text->trailingAnchor().constraintLessThanOrEqualToAnchor(clear->leadingAnchor(), -kButtonMargin),
            text->trailingAnchor().constraintLessThanOrEqualToAnchor(sw->leadingAnchor(), -kButtonMargin),
            textWide,
            clear->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kButtonMargin),
            clear->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            clear->widthAnchor().constraintEqualToConstant(kRowButtonSide),
            clear->heightAnchor().constraintEqualToConstant(kRowButtonSide),
            action->centerXAnchor().constraintEqualToAnchor(clear->centerXAnchor()),
            action->centerYAnchor().constraintEqualToAnchor(clear->centerYAnchor()),
            action->widthAnchor().constraintEqualToConstant(kRowButtonSide),
            action->heightAnchor().constraintEqualToConstant(kRowButtonSide),
            sw->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kSwitchMargin),
            sw->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            alertLeading,
            alert->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            alert->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            alert->heightAnchor().constraintEqualToConstant(kAlertHeight),
            alertImage->leadingAnchor().constraintEqualToAnchor(alert->leadingAnchor(), kAlertGap),
            alertImage->centerYAnchor().constraintEqualToAnchor(alert->centerYAnchor()),
            alertImage->widthAnchor().constraintEqualToConstant(kAlertImageSide),
            alertImage->heightAnchor().constraintEqualToConstant(kAlertImageSide),
            alertLabel->leadingAnchor().constraintEqualToAnchor(alertImage->trailingAnchor(), kAlertGap),
            alertLabel->trailingAnchor().constraintEqualToAnchor(alert->trailingAnchor(), -kAlertGap),
            alertLabel->topAnchor().constraintEqualToAnchor(alert->topAnchor()),
            alertLabel->bottomAnchor().constraintEqualToAnchor(alert->bottomAnchor()),
        });

        cell->m_myContentView = main;
        cell->m_myContentViewHeight = mainHeight;
        cell->m_filledTitle = filled;
        cell->m_emptyTitle = empty;
        cell->m_emptyTitleLeading = emptyLeading;
        cell->m_labelArrow = arrow;
        cell->m_hideHalfArrow = halfArrow;
        cell->m_textView = text;
        cell->m_clearButton = clear;
        cell->m_actionButton = action;
        cell->m_switch = sw;
        cell->m_containerView = area;
        cell->m_containerHeight = areaHeight;
        cell->m_alertView = alert;
        cell->m_alertImageView = alertImage;
        cell->m_alertTitleLabel = alertLabel;
        cell->m_alertLeading = alertLeading;
        return {cell};
    }
};

// ---- Creation ----

CriteriaTableViewCell::CriteriaTableViewCell() = default;

// The cell holds the timer weakly, while the run loop keeps a scheduled timer alive, so a pending
// one has to be stopped here. Do not call self() from the destructor: shared_from_this no longer
// works at that point.
CriteriaTableViewCell::~CriteriaTableViewCell() {
    if (auto timer = m_alertTimer.lock()) timer->invalidate();
}

// The static local makes the registration run once per process, however often and from whichever
// thread this is called.
void CriteriaTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CriteriaTableViewCellNib::build);
        return true;
    }();
    (void)registered;
}

// Registers the layout first, so a caller can make a cell without any set-up of its own.
CriteriaTableViewCell::Ptr CriteriaTableViewCell::newFromXib() {
    registerNib();
    return ZOVTableViewCell::newFromXibName<CriteriaTableViewCell>(std::string(kNibName));
}

// The class record links the cell to ModelTableViewCell as its parent class. Its factory makes the
// bare cell and does not run the layout builder.
const ns::Class& CriteriaTableViewCell::staticClass() {
    static const ns::Class cls("CriteriaTableViewCell", &ModelTableViewCell::staticClass(),
                               [] { return ui::View::create<CriteriaTableViewCell>(); });
    return cls;
}

const ns::Class& CriteriaTableViewCell::objectClass() const { return staticClass(); }

// Works only while a shared_ptr owns the cell, so not in the constructor or destructor; there
// shared_from_this throws.
CriteriaTableViewCell::Ptr CriteriaTableViewCell::self() {
    return std::static_pointer_cast<CriteriaTableViewCell>(shared_from_this());
}

bool CriteriaTableViewCell::isPhone() const { return GlobalMethods::isIphoneDevice(); }

// ---- Set-up ----

void CriteriaTableViewCell::connectViews() {
    // Tells the base class which constraint carries the height of the row's main part and which
    // view is the area that opens.
    setMainHeightConstraint(myContentViewHeightConstraint());
    setViewMoreInfo(containerView());
}

// Runs once after the views were built: connects delegates, notifications, the tap and the
// controls, and gives the views a start state that holds until a criterion is set.
void CriteriaTableViewCell::awakeFromNib() {
    ModelTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setClipsToBounds(true);
    contentView()->setClipsToBounds(true);
    // The handlers below are held by views that belong to the cell. A strong capture would make a
    // cycle and the cell would never be released.
    auto weak = std::weak_ptr<CriteriaTableViewCell>(self());
    if (auto text = criterioTextView()) {
        text->setDelegate(self());
        // Touches on the value pass through to the row's tap recognizer, so
        // textViewShouldBeginEditing can choose an editor before the text view reacts itself.
        text->setUserInteractionEnabled(false);
        addPercentShortcut();
    }
    registerNotification(ui::UIKeyboardWillShowNotification);
    registerNotification(ui::UIKeyboardDidHideNotification);
    // Both titles start at 0. That matters for showHideViewsForString, which returns early only
    // when the two titles have opposite states: from 0 and 0 its first call always goes through,
    // also for an empty value.
    for (const auto& view : std::vector<ui::ViewPtr>{criterioSwitch(), filledCriterioTitleDataLabel(),
                                                     emptyCriterioTitleDataLabel(), labelArrowImageView()}) {
        if (view) view->setAlpha(0);
    }
    // Hidden as well as transparent: showAlertLabel shows the view before it fades in and hides it
    // after it has faded out.
    if (auto alert = alertView()) {
        alert->setHidden(true);
        alert->setAlpha(0);
    }
    if (auto main = myContentView()) {
        auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        tap->addTarget(weak, [weak](ui::GestureRecognizer&) {
            if (auto cell = weak.lock()) cell->becomeFirstResponderRecognizer();
        });
        // The cell as delegate filters the touches in gestureRecognizerShouldReceiveTouch; without
        // it a tap on a button or the switch would also start editing.
        tap->setDelegate(self());
        main->addGestureRecognizer(tap);
        main->setUserInteractionEnabled(true);
        // Kept because the recognizer is switched off while text is typed and on again afterwards.
        m_tapGesture = tap;
    }
    // Connects a control event to a member function without parameters. A control that is absent
    // is skipped.
    const auto on = [&](const std::shared_ptr<ui::Control>& control, void (CriteriaTableViewCell::*action)(),
                        ui::ControlEvents events) {
        if (!control) return;
        control->addTarget(
            self(),
            [weak, action](ui::Control&, ui::Event*) {
                if (auto cell = weak.lock()) ((*cell).*action)();
            },
            events);
    };
    on(actionButton(), &CriteriaTableViewCell::didCriterioActionButtonTapped, ui::ControlEventTouchUpInside);
    on(clearCriterioButton(), &CriteriaTableViewCell::clearCriterioButtonTapped, ui::ControlEventTouchUpInside);
    on(criterioSwitch(), &CriteriaTableViewCell::didCriterioSwitchValueChanged, ui::ControlEventValueChanged);
}

void CriteriaTableViewCell::applyLanguage() {
    ModelTableViewCell::applyLanguage();
    if (auto clear = clearCriterioButton()) clear->applyTranslationKey("");
    if (auto action = actionButton()) action->applyTranslationKey("");
    // The alert starts with the required-field text; the two showAlertLabelFor methods change the
    // key just before the line is shown.
    if (auto label = alertTitleLabel()) label->applyTranslationKey(kRequiredFieldKey);
}

// Styles the row for the device and the skin. It can run again when the skin changes: on phones
// the title views are then already null and are skipped.
void CriteriaTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    auto text = criterioTextView();
    if (isPhone()) {
        // The phone shows the title as the text view's floating label: the tablet's title parts go.
        for (const ui::ViewPtr& view :
             std::vector<ui::ViewPtr>{filledCriterioTitleDataLabel(), emptyCriterioTitleDataLabel(),
                                      labelArrowImageView(), hideHalfArrowImageView()}) {
            if (view) view->removeFromSuperview();
        }
        // Cleared along with the removal, so that later code gets null from the accessors and
        // leaves the titles out without asking for the device.
        m_filledTitle.reset();
        m_emptyTitle.reset();
        m_labelArrow.reset();
        m_hideHalfArrow.reset();
        if (text) {
            text->enableFloatingLabel(true);
            UIViewTheme::applyThemeFontStyle(text, kTextFontStyle, kTextFontSize);
            text->applyLeftInset(kPhoneTextLeftInset);
            // textViewShouldChangeTextInRange tests for this key type before it tells the delegate
            // to search.
            text->setReturnKeyType(ui::ReturnKeyType::Search);
        }
        if (auto leading = criterioTextFieldAlertViewLeadingConstraint()) leading->setConstant(kPhoneAlertLeading);
    } else {
        if (auto arrow = labelArrowImageView()) {
            arrow->setTransform(ui::AffineTransform::rotation(static_cast<ui::Float>(std::numbers::pi / 4)));
            UIViewTheme::applyThemeBackgroundColorName(arrow, kArrowBackground);
        }
        for (const auto& label : {filledCriterioTitleDataLabel(), emptyCriterioTitleDataLabel()}) {
            if (label) UIViewTheme::applyThemeFontStyle(label, kTitleFontStyle, kTitleFontSize);
        }
        // Filled or empty, the caption starts at the same place; the filled one shows on its box.
        if (auto empty = emptyCriterioTitleDataLabel()) {
            empty->setTextAlignment(ui::TextAlignment::Left);
            UIViewTheme::applyThemeBackgroundColorName(empty, kEmptyTitleBackground);
            UIViewTheme::applyThemeTextColorName(empty, kEmptyTitleText);
        }
        if (auto main = myContentView()) UIViewTheme::applyThemeBackgroundColorName(main, kEmptyTitleBackground);
        if (auto filled = filledCriterioTitleDataLabel()) {
            filled->setTextAlignment(ui::TextAlignment::Left);
            // The title itself has no colour; the box drawn behind it supplies the background and
            // reaches beyond the label's edges.
            UIViewTheme::applyThemeBackgroundColorName(filled, kClearBackground);
            UIViewTheme::applyThemeTextColorName(filled, kFilledTitleText);
        }
        if (auto box = hideHalfArrowImageView())
            UIViewTheme::applyThemeBackgroundColorName(box, kFilledTitleBackground);
        // Start value only. centreValueText replaces it once the text view has a height, and never
        // goes below it.
        if (text) text->applyTopInset(kTabletTextTopInset);
        if (auto leading = criterioTextFieldAlertViewLeadingConstraint()) leading->setConstant(kTabletAlertLeading);
    }
    for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{containerView(), alertView()}) {
        if (view) UIViewTheme::applyThemeBackgroundColorName(view, kAreaBackground);
    }
    if (text) {
        // A text view that does not scroll reports the height of its whole text, which is what
        // lets a long value raise the row.
        text->setScrollEnabled(false);
        // The theme goes first, so that the background, clear-button mode and capitalization set
        // below have the last word.
        text->applyTheme(kEditTextTheme, self());
        // Tablets: the value lies on the row's own colour, beside its caption, rather than in a field of its own
        // (the fields of consecutive rows would join into one column).
        if (!isPhone()) UIViewTheme::applyThemeBackgroundColorName(text, kClearBackground);
        text->applyClearButtonMode(kClearWhileEditing);
        // Taken from the constraint when there is one, because the height may have been changed
        // since the layout was built.
        const double contentHeight =
            myContentViewHeightConstraint() ? myContentViewHeightConstraint()->constant() : kInitialContentHeight;
        text->applyContainerViewHeight(contentHeight - kTextContainerMargin);
        text->setAutocapitalizationType(SettingsBundle::autoCapitalizedAll()
                                            ? ui::TextAutocapitalizationType::AllCharacters
                                            : ui::TextAutocapitalizationType::None);
    }
    // The switch takes the skin's switch look (track, border and knob colours), as the edit form's switches do.
    if (auto sw = criterioSwitch()) sw->applyTheme(kSwitchTheme, self());
    if (auto clear = clearCriterioButton()) {
        UIButtonTheme::applyThemeForegroundImageName(clear, kClearImage, kGlobalImageGroup, kButtonTint,
                                                     kTintCategoryImage);
    }
    // The buttons show their images on the row's own colour.
    for (const auto& button : {clearCriterioButton(), actionButton()}) {
        if (button) UIViewTheme::applyThemeBackgroundColorName(button, kClearBackground);
    }
    if (auto label = alertTitleLabel()) {
        UIViewTheme::applyThemeTextColorName(label, kErrorColor);
        label->setAdjustsFontSizeToFitWidth(true);
    }
    if (auto image = alertImageView()) {
        image->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kErrorImage, kGlobalImageGroup, 0,
                                                                            kErrorColor, kTintCategoryText);
    }
    // The action button's image depends on the criterion and is therefore set there and not above.
    // Without a criterion the call does nothing.
    updateCellView();
}

// ---- Layout ----

void CriteriaTableViewCell::layoutSubviews() {
    // The base class lays out first, since the centring needs the text view's new bounds.
    ModelTableViewCell::layoutSubviews();
    centreValueText();
}

void CriteriaTableViewCell::centreValueText() {
    // Tablets: the value's lines sit in the middle of the row, where its caption is.
    auto text = criterioTextView();
    // Phones keep the inset of the floating label. A height of 0 means that the row was not laid
    // out yet.
    if (isPhone() || !text || text->bounds().size.height <= 0) return;
    const ui::EdgeInsets insets = text->textContainerInset();
    // Height of the lines alone. With a content height of 36 and insets of 8 and 8 this is 20.
    const double lines = text->textContentHeight() - insets.top - insets.bottom;
    // In a view 60 high, 20 points of lines give floor((60 - 20) / 2) = 20 as top inset. Lines of
    // 50 points would give 5, so the minimum of 8 applies and the text starts near the top.
    const double top = std::max(kTabletTextTopInset, std::floor((text->bounds().size.height - lines) / 2));
    // Ends the layout cycle, as changing the inset asks for another layout. In the next pass the
    // content is 48 high with insets 20 and 8, the lines are again 20, the result is again 20 and
    // nothing is changed.
    if (std::abs(top - insets.top) < 0.5) return;
    text->applyTopInset(top);
    // Only the top changes; the other three insets stay as they were.
    ui::EdgeInsets centred = insets;
    centred.top = top;
    text->setTextContainerInset(centred);
}

// ---- The criterion ----

Criterio::Ptr CriteriaTableViewCell::criterio() const { return modelObject().objectAs<Criterio>(); }

// Called whenever the row gets an entry, also on reuse. An entry that is not a Criterio is stored
// by the base class but gets no delegate and no picker.
void CriteriaTableViewCell::setModelObject(const ns::Value& entry) {
    ModelTableViewCell::setModelObject(entry);
    auto shown = criterio();
    if (!shown) return;
    // From here on the criterion reports value changes to this row. An earlier criterion may still
    // report too; didCriterioValueObjectChangedForCriterio drops such reports by comparing the
    // objects.
    shown->setDelegate(std::static_pointer_cast<CriterioObjectDelegate>(self()));
    // Must follow the base call, which is what makes criterio() answer the new criterion.
    rebindInlinePickers();
}

void CriteriaTableViewCell::updateUI() {
    auto shown = criterio();
    if (!shown) return;
    if (isPhone()) {
        // The caption is given as a translation key. On phones it becomes the floating label, on
        // tablets both titles get it, so that switching between them changes no text.
        if (auto text = criterioTextView()) text->applyTranslationKey(shown->translationKey());
    } else {
        for (const auto& label : {filledCriterioTitleDataLabel(), emptyCriterioTitleDataLabel()}) {
            if (label) label->applyTranslationKey(shown->translationKey());
        }
    }
    // Keep this order: updateCellView reads the transparency of the clear button, which
    // updateTextFieldValue sets.
    updateTextFieldValue();
    updateCellView();
}

void CriteriaTableViewCell::updateTextFieldValue() {
    auto shown = criterio();
    auto text = criterioTextView();
    if (!shown || !text) return;
    // A value of blanks only counts as none, so the row then shows its empty title and no clear
    // button.
    const std::string value = isBlank(shown->displayValue()) ? std::string() : shown->displayValue();
    text->setText(value);
    // Without a fade, as the row is being filled and not typed in; typing passes kTextFadeSeconds
    // instead.
    showHideViewsForString(value, 0);
    if (shown->isSwitch()) {
        if (auto sw = criterioSwitch()) sw->setOn(shown->valueObject().boolValue());
    }
}

// Sets two groups of views to opposite transparency. For "Ann" the clear button, filled title, box
// and arrow go to 1, the empty title and action button to 0; for an empty text it is the reverse.
// Whether a button may be seen at all is decided by updateCellView through its hidden flag.
void CriteriaTableViewCell::showHideViewsForString(const std::string& text, double seconds) {
    const ui::Float target = text.empty() ? 0 : 1;
    auto filled = filledCriterioTitleDataLabel();
    auto empty = emptyCriterioTitleDataLabel();
    // The titles already show this state, so typing further letters starts no new fade. Phones
    // have no titles, so there the views are set on each call.
    if (filled && empty && filled->alpha() == target && empty->alpha() != target) return;
    std::weak_ptr<CriteriaTableViewCell> weak = self();
    ui::View::animate(seconds, [weak, target] {
        auto cell = weak.lock();
        if (!cell) return;
        for (const ui::ViewPtr& view :
             std::vector<ui::ViewPtr>{cell->clearCriterioButton(), cell->filledCriterioTitleDataLabel(),
                                      cell->hideHalfArrowImageView(), cell->labelArrowImageView()}) {
            if (view) view->setAlpha(target);
        }
        for (const ui::ViewPtr& view :
             std::vector<ui::ViewPtr>{cell->emptyCriterioTitleDataLabel(), cell->actionButton()}) {
            if (view) view->setAlpha(1 - target);
        }
    });
}

// Chooses the control at the right edge by the kind of criterion: the switch, nothing for a fixed
// criterion, otherwise the clear or the action button. It resets the hidden flags in each branch
// because a reused row may have shown another kind before.
void CriteriaTableViewCell::updateCellView() {
    auto shown = criterio();
    auto sw = criterioSwitch();
    auto action = actionButton();
    auto clear = clearCriterioButton();
    if (!shown) return;
    if (shown->isSwitch()) {
        if (sw) {
            sw->setHidden(false);
            // awakeFromNib left the switch transparent, so showing it takes both the flag and
            // this.
            sw->setAlpha(1);
        }
        if (action) action->setHidden(true);
        if (clear) clear->setHidden(true);
    } else if (shown->isNotEditable()) {
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{sw, action, clear}) {
            if (view) view->setHidden(true);
        }
    } else {
        if (sw) sw->setHidden(true);
        // A cell that showed a switch or a fixed criterion before gets its clear button back; its transparency
        // says whether there is a value.
        if (clear) clear->setHidden(false);
        const std::string& picker = shown->pickerClass();
        // The clear button is in use when the row has a value; the action button in the same place
        // must then stay away.
        const bool showingClear = clear && clear->alpha() > 0;
        const char* image = nullptr;
        if (!picker.empty() && !showingClear) {
            // The down arrow stands for pickers that open inside the row, the right arrow for
            // those on a screen of their own, such as "Store". The test has to agree with
            // criterioUsesDatePicker and criterioUsesNumPad, which choose what a tap really does.
            image = picker == Criterio::kPickerDate || ns::contains(picker, "Date_") ||
                            picker == Criterio::kPickerNumber || picker == Criterio::kPickerNumPad
                        ? kDropDownArrowImage
                        : kRightArrowImage;
        }
        if (action) {
            // No image means a criterion of plain text or a row that shows its clear button; in
            // both cases there is nothing to open from here.
            action->setHidden(image == nullptr);
            if (image) {
                UIButtonTheme::applyThemeForegroundImageName(action, image, kGlobalImageGroup, kButtonTint,
                                                             kTintCategoryImage);
            }
        }
    }
    if (isPhone()) updateCriterioSwitchUI();
}

void CriteriaTableViewCell::updateCriterioSwitchUI() {
    auto shown = criterio();
    auto text = criterioTextView();
    if (!shown || !text) return;
    // The colour is compared by name before it is applied, so the frequent calls from
    // updateCellView do not set the same colour again.
    const char* wanted = shown->isSwitch() ? kSwitchPlaceholderColor : kPlaceholderColor;
    if (text->getPlaceholderTextColorName() != std::optional<std::string>(wanted))
        text->applyPlaceholderTextColorName(std::string(wanted));
}

// ---- Inline pickers ----

bool CriteriaTableViewCell::criterioUsesDatePicker() const {
    auto shown = criterio();
    // Any picker class with "Date_" in its name counts as a date picker, also one that
    // datePickerTypeForCriterio does not know by name.
    return shown && (shown->pickerClass() == Criterio::kPickerDate || ns::contains(shown->pickerClass(), "Date_"));
}

// Both keypad classes share one pad and one way of opening; they differ in
// clearCriterioButtonTapped.
bool CriteriaTableViewCell::criterioUsesNumPad() const {
    auto shown = criterio();
    return shown &&
           (shown->pickerClass() == Criterio::kPickerNumber || shown->pickerClass() == Criterio::kPickerNumPad);
}

unsigned CriteriaTableViewCell::datePickerTypeForCriterio() const {
    auto shown = criterio();
    const std::string picker = shown ? shown->pickerClass() : std::string();
    if (picker == Criterio::kPickerDateDay) return DatePickerView::kTypeDay;
    if (picker == Criterio::kPickerDateMonth) return DatePickerView::kTypeMonth;
    if (picker == Criterio::kPickerDateYear) return DatePickerView::kTypeYear;
    // The plain date picker, an unknown "Date_" class and a row without a criterion all end here.
    return DatePickerView::kTypeDate;
}

// Made on first use and then kept. The type is fixed at creation, so rebindInlinePickers has to
// drop the picker when a criterion of another type arrives.
std::shared_ptr<DatePickerView> CriteriaTableViewCell::datePickerView() {
    if (m_datePickerView) return m_datePickerView;
    auto area = containerView();
    m_datePickerView = DatePickerView::create(area ? area->bounds() : ui::Rect(), datePickerTypeForCriterio());
    m_datePickerView->setEnableDateSelectionOnTap(true);
    m_datePickerView->setDelegate(self());
    // Records for whom the picker was made; rebindInlinePickers compares against it.
    m_boundCriterio = criterio();
    return m_datePickerView;
}

// Made on first use and then kept. The result may be null when no keypad could be made, so callers
// have to test it.
std::shared_ptr<NumPadViewController> CriteriaTableViewCell::numPadViewController() {
    if (m_numPad) return m_numPad;
    auto keypad = NumPadViewController::newNumPad();
    if (!keypad) return nullptr;
    keypad->setOpeningAsContainer(true);
    // The pad sends model and column back with each value, and editDelegateValueDidApplyValue
    // accepts the value only if both fit the shown criterion.
    keypad->setModel(criterio());
    keypad->setColumn(criterio() ? criterio()->columnName() : std::string());
    keypad->setUseStepper(false);
    keypad->setEmptyStringIsNull(true);
    keypad->setEditValueDelegate(self());
    keypad->setHideNumLabelView(true);
    m_numPad = keypad;
    m_boundCriterio = criterio();
    return m_numPad;
}

// Brings pickers that were made for an earlier criterion into line with the one now shown. Setting
// the same criterion again changes nothing, so an open picker keeps its state.
void CriteriaTableViewCell::rebindInlinePickers() {
    auto shown = criterio();
    // The bound criterion is held weakly: one that no longer exists gives null, which differs from
    // the shown one, and the binding is renewed.
    if (!shown || m_boundCriterio.lock() == shown) return;
    m_boundCriterio = shown;
    // A keypad made for an earlier criterion reports that criterion's column, which this row would ignore: it
    // edits the shown criterion from now on, starting from its value.
    if (m_numPad) {
        m_numPad->setModel(shown);
        m_numPad->setColumn(shown->columnName());
        // Only for a criterion that is edited with the pad; the value of another kind has no place
        // in it.
        if (criterioUsesNumPad()) m_numPad->applySelectedString(shown->value());
    }
    // A date picker keeps the type it was made with: one of another type is dropped and made again when needed.
    if (m_datePickerView &&
        (!criterioUsesDatePicker() || m_datePickerView->datePickerType() != datePickerTypeForCriterio())) {
        // Dropping the picker object alone would not be enough, since the area still holds the
        // display view as its subview.
        if (auto display = m_datePickerView->getDisplayView(); display && display->superview())
            display->removeFromSuperview();
        m_datePickerView.reset();
    }
    // A closed row needs no more: textViewShouldBeginEditing puts the right picker into the area
    // before it opens.
    if (!isMoreInfoButtonSelected()) return;
    // The open row now shows this criterion: its area shows this criterion's picker.
    if (criterioUsesDatePicker()) {
        showInArea(datePickerView()->getDisplayView());
        if (!shown->valueObject().isNull()) m_datePickerView->setInitialValue(shown->valueObject());
    } else if (criterioUsesNumPad()) {
        if (auto keypad = numPadViewController()) showInArea(keypad->view());
    }
}

// Makes the view the only content of the area. A view that is already there stays untouched.
void CriteriaTableViewCell::showInArea(const std::shared_ptr<ui::View>& view) {
    auto area = containerView();
    if (!area || !view || view->superview() == area) return;
    // A copy of the list, because each removal changes the area's own list.
    const std::vector<std::shared_ptr<ui::View>> old = area->subviews();
    for (const auto& subview : old) subview->removeFromSuperview();
    UIViewConstraints::addSubview(area, view, UIViewConstraints::defaultConstraints());
}

// Opening sets the height before the base class acts, closing takes it away afterwards. The base
// class thus works in both cases with an area that has its full height.
void CriteriaTableViewCell::applyMoreInfoSelection(bool open, bool animated) {
    if (open) {
        if (auto height = criteriaContainerViewHeightConstraint()) height->setConstant(kOpenAreaHeight);
        ModelTableViewCell::applyMoreInfoSelection(open, animated);
    } else {
        ModelTableViewCell::applyMoreInfoSelection(open, animated);
        if (auto height = criteriaContainerViewHeightConstraint()) height->setConstant(0);
    }
}

// The row does not open itself. The delegate is asked to open this cell, or gets null when the row
// is already open, so a second tap closes it. Without a delegate nothing happens.
void CriteriaTableViewCell::openOrCloseArea() {
    auto d = criterioCellDelegate();
    if (!d) return;
    d->resizeCellToOpenContainerViewControllerForCriterio(isMoreInfoButtonSelected() ? nullptr : self());
}

// ---- Editing ----

void CriteriaTableViewCell::addPercentShortcut() {
    auto text = criterioTextView();
    // The shortcut bar beside the keyboard exists from iOS 9 on.
    if (!text || !GlobalMethods::iOSEqualOrGreater("9.0")) return;
    std::weak_ptr<CriteriaTableViewCell> weak = self();
    auto percent = ui::BarButtonItem::createWithTitle(kPercentKey, ui::BarButtonItemStyle::Plain, self(),
                                                      [weak](ui::BarButtonItem&) {
                                                          if (auto cell = weak.lock()) cell->appendPercent();
                                                      });
    // Stands in for the group when the bar is too narrow for it; it has no action of its own.
    auto collapsed = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::Action, nullptr, {});
    text->inputAssistantItem()->setTrailingBarButtonGroups({ui::BarButtonItemGroup::create({percent}, collapsed)});
}

void CriteriaTableViewCell::appendPercent() {
    auto text = criterioTextView();
    // An empty text is left empty, so this key never makes a value that is a single "%".
    if (!text || text->text().empty()) return;
    // The key obeys the length limit of typed text.
    if (ns::utf16Length(text->text()) + 1 > kMaximumTextLength) {
        // A text that is exactly kMaximumTextLength long is refused here; one unit shorter still
        // takes the sign.
        showAlertLabelForMaximumCharacters(true);
        return;
    }
    text->setText(text->text() + kPercentKey);
    // Setting text from code does not report a change as typing does, so the row's height is
    // brought up to date by hand.
    textViewDidChange(*text);
}

void CriteriaTableViewCell::becomeFirstResponderRecognizer() {
    // The text view takes no touches while idle; it takes them once editing begins (textViewShouldBeginEditing).
    if (auto text = criterioTextView()) text->becomeFirstResponder();
}

// The same way as a tap on the row: the text view asks textViewShouldBeginEditing, which opens the
// picker that belongs to the criterion.
void CriteriaTableViewCell::didCriterioActionButtonTapped() { becomeFirstResponderRecognizer(); }

// The entry point for all editing by tap. It answers true only for plain text, where the keyboard
// comes up. For a criterion with a picker it opens the area or has a screen pushed and answers
// false, so the text view never becomes active.
bool CriteriaTableViewCell::textViewShouldBeginEditing(ui::TextView&) {
    auto shown = criterio();
    if (!shown) return false;
    auto d = criterioCellDelegate();
    bool allowed = !shown->isNotEditable() && !shown->isSwitch();
    // The delegate may refuse, but is asked only if the criterion itself can be edited this way.
    if (allowed && d) allowed = d->criteriaTableViewCellShouldBeginEditing(*this);
    bool willEdit = false;
    if (allowed && !shown->pickerClass().empty()) {
        if (criterioUsesDatePicker()) {
            auto picker = datePickerView();
            if (auto display = picker->getDisplayView(); !display || display->superview() != containerView()) {
                if (m_numPad) {
                    // The view is touched only if it was loaded, since asking a controller for its
                    // view would load it just to remove it.
                    if (m_numPad->isViewLoaded()) m_numPad->view()->removeFromSuperview();
                    m_numPad.reset();
                }
                showInArea(display);
            }
            // A criterion without a value starts at today's midnight, so the picker gets a date
            // without a time of day. The start value does not go into the criterion here.
            const ns::Value initial = shown->valueObject().isNull()
                                          ? ns::Value(ns::Calendar::current().startOfDay(ns::Clock::current().now()))
                                          : shown->valueObject();
            picker->setInitialValue(initial);
            openOrCloseArea();
        } else if (criterioUsesNumPad()) {
            auto keypad = numPadViewController();
            if (keypad && keypad->view()->superview() != containerView()) {
                // The counterpart of the branch above: the area has one picker at a time, and the
                // other one is dropped and made again when needed.
                if (m_datePickerView) {
                    if (auto display = m_datePickerView->getDisplayView()) display->removeFromSuperview();
                    m_datePickerView.reset();
                }
                showInArea(keypad->view());
            }
            // The pad takes the criterion's value only when the row is about to open. On an open
            // row the tap closes it, and the pad's content is left alone.
            if (keypad && !isMoreInfoButtonSelected()) keypad->applySelectedString(shown->value());
            openOrCloseArea();
        } else if (d) {
            d->criteriaTableViewCellPushViewControllerWithCriterio(*this, shown);
        }
    } else if (allowed) {
        willEdit = true;
    }
    // Told for refused edits and pickers as well; the flag says whether the keyboard will come up.
    if (d) d->criteriaTableViewCellWillBeginEditing(*this, willEdit);
    if (willEdit) {
        // While typing, touches must reach the text view, for example to place the cursor.
        // textViewDidEndEditing undoes both settings.
        if (auto tap = tapGesture()) tap->setEnabled(false);
        if (auto text = criterioTextView()) text->setUserInteractionEnabled(true);
    }
    return willEdit;
}

bool CriteriaTableViewCell::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::Touch& touch) {
    // Climbs from the touched view to the main part of the row. A control on the way, the buttons
    // or the switch, keeps the touch for itself; text, titles and free space let the row's tap
    // have it.
    for (auto view = touch.view(); view && view.get() != myContentView().get(); view = view->superview()) {
        if (std::dynamic_pointer_cast<ui::Control>(view)) return false;
    }
    return true;
}

void CriteriaTableViewCell::textViewDidBeginEditing(ui::TextView&) {
    // With an external keyboard, going from one row to the next need not bring a new notification,
    // so the keyboard type is chosen here. Null stands for missing frames: both count as 0 high, 0
    // is under 60, and the keyboard is again taken as small.
    if (m_keyboardHeight == kKeyboardSmall) keyboardWillShow(nullptr);
}

bool CriteriaTableViewCell::textViewShouldChangeTextInRange(ui::TextView& view, ns::Range,
                                                            const std::string& replacement) {
    if (replacement != "\n") return true;
    // A new line is never entered: the return key ends editing and, as the Search key, searches.
    view.resignFirstResponder();
    // Editing has ended at this point and textViewDidEndEditing has stored the text in the
    // criterion, so the search sees the new value. Asking the delegate before resigning would
    // search with the old one.
    if (view.returnKeyType() == ui::ReturnKeyType::Search) {
        if (auto d = criterioCellDelegate()) d->criteriaTableViewCellDidReturnKeySearchTapped(*this);
    }
    return false;
}

void CriteriaTableViewCell::editTextViewDidTextChangedTo(ui::View&, const std::string& text,
                                                         const std::optional<std::string>& previous) {
    // The length is counted in UTF-16 units, so a character outside the basic plane, such as most
    // emoji, counts as 2.
    if (ns::utf16Length(text) <= kMaximumTextLength) {
        showHideViewsForString(text, kTextFadeSeconds);
        return;
    }
    // A text over the limit is not cut: the whole change is taken back to the previous text, or to
    // an empty one when there is none.
    showAlertLabelForMaximumCharacters(true);
    if (auto view = criterioTextView()) view->setText(previous.value_or(std::string()));
}

void CriteriaTableViewCell::textViewDidChange(ui::TextView&) {
    auto table = containerTableView();
    if (!table) return;
    // The current setting is kept and restored, because it applies to all views and may already be
    // off.
    const bool animations = ui::View::areAnimationsEnabled();
    ui::View::setAnimationsEnabled(false);
    // An empty update makes the table ask for its row heights again without reloading cells. A
    // reload could end the editing that is going on.
    table->beginUpdates();
    table->endUpdates();
    // A row that the table does not show has no index path and is not scrolled to. Position None
    // moves the table just far enough to make the row visible.
    if (auto path = table->indexPathForCell(this)) table->scrollToRow(*path, ui::TableViewScrollPosition::None, false);
    ui::View::setAnimationsEnabled(animations);
}

void CriteriaTableViewCell::textViewDidEndEditing(ui::TextView& view) {
    // The value reaches the criterion only now and not with each letter; its change report then
    // redraws the row.
    if (auto shown = criterio()) shown->setValueObject(ns::Value(view.text()));
    // The tap is off only when textViewShouldBeginEditing has started text editing, so just that
    // case is undone.
    if (auto tap = tapGesture(); tap && !tap->isEnabled()) {
        tap->setEnabled(true);
        view.setUserInteractionEnabled(false);
    }
}

void CriteriaTableViewCell::didCriterioSwitchValueChanged() {
    auto shown = criterio();
    auto sw = criterioSwitch();
    if (shown && sw) shown->setValueObject(ns::Value(sw->isOn()));
}

void CriteriaTableViewCell::clearCriterioButtonTapped() {
    auto shown = criterio();
    if (!shown) return;
    // Told before the value goes, so the delegate can still read what is being cleared.
    if (auto d = criterioCellDelegate()) d->criteriaTableViewCellDidClearCriterio(*this, shown);
    // A null value and not an empty text; the criterion's report then empties the row, which is
    // why no view is changed here.
    shown->setValueObject(ns::Value());
    // The number keypad starts again from the empty value; a phone-number pad keeps what was typed.
    if (shown->pickerClass() == Criterio::kPickerNumber && isMoreInfoButtonSelected() && m_numPad)
        m_numPad->applySelectedString(shown->value());
    // A cleared value may have taken several lines, so a closed row is measured again. An open row
    // is left as it is.
    if (!isMoreInfoButtonSelected()) {
        if (auto table = containerTableView()) {
            table->beginUpdates();
            table->endUpdates();
        }
    }
}

// ---- Reports ----

void CriteriaTableViewCell::didCriterioValueObjectChangedForCriterio(Criterio& changed) {
    auto shown = criterio();
    // A report of a criterion that a reused cell no longer shows.
    if (!shown || shown.get() != &changed) return;
    // Typed text, switch, pickers and the clear button all arrive here through the criterion. The
    // row is redrawn before the delegate hears of it, so the delegate finds it up to date.
    updateTextFieldValue();
    updateCellView();
    if (auto d = criterioCellDelegate()) d->criteriaTableViewCellDidEndEditingCriterio(*this, shown);
}

bool CriteriaTableViewCell::datePickerViewDidApplyValue(DatePickerView& view, const ns::Value& value,
                                                        const std::optional<std::string>& description) {
    auto shown = criterio();
    if (!shown) return true;
    // Comes before the display value: its report fills the text view from the criterion, and for a
    // month the picker's description then has to replace that text in both places. In the reverse
    // order the description could be overwritten.
    shown->setValueObject(value);
    if (view.datePickerType() == DatePickerView::kTypeMonth && description) {
        shown->setDisplayValue(*description);
        if (auto text = criterioTextView()) text->setText(*description);
    }
    return true;
}

void CriteriaTableViewCell::editDelegateValueDidApplyValue(ns::Object*, const ns::Value& value, const ns::Value&,
                                                           const std::string& column,
                                                           const std::shared_ptr<ns::Object>& model,
                                                           const std::shared_ptr<EditTableViewItem>& item) {
    auto shown = criterio();
    // Accepts only a value that came without a table item, for the column of the shown criterion
    // and from a Criterio model. Anything else belongs to another editor or to an earlier
    // criterion.
    if (item || !shown || column != shown->columnName() || !std::dynamic_pointer_cast<Criterio>(model)) return;
    shown->setValueObject(value);
}

// ---- Alert line ----

void CriteriaTableViewCell::showAlertLabelForRequiredFied(bool show) {
    // The translation key is compared first, so a line that already has this text is not
    // translated again.
    if (auto label = alertTitleLabel();
        label && label->translationKey() != std::optional<std::string>(kRequiredFieldKey))
        label->applyTranslationKey(kRequiredFieldKey);
    showAlertLabel(show);
}

void CriteriaTableViewCell::showAlertLabelForMaximumCharacters(bool show) {
    if (auto label = alertTitleLabel();
        label && label->translationKey() != std::optional<std::string>(kMaximumLengthKey))
        label->applyTranslationKey(kMaximumLengthKey);
    showAlertLabel(show);
}

// Fades the alert line in or out. A shown line goes away by itself after kAlertSeconds through
// autoHideAlertLabel, which comes back here with false.
void CriteriaTableViewCell::showAlertLabel(bool show) {
    // Stops the timer of an earlier alert, which would otherwise hide the new one too soon; each
    // alert gets its full time.
    if (auto timer = m_alertTimer.lock()) timer->invalidate();
    m_alertTimer.reset();
    auto alert = alertView();
    if (!alert) return;
    std::weak_ptr<CriteriaTableViewCell> weak = self();
    if (show) {
        m_alertTimer = ns::Timer::scheduledTimer(kAlertSeconds, false, [weak](ns::Timer&) {
            if (auto cell = weak.lock()) cell->autoHideAlertLabel();
        });
        // Has to come before the fade, as a hidden view stays unseen whatever its transparency.
        alert->setHidden(false);
    }
    ui::View::animate(
        kAlertAnimationSeconds, [alert, show] { alert->setAlpha(show ? 1 : 0); },
        [weak, show](bool) {
            auto cell = weak.lock();
            auto view = cell ? cell->alertView() : nullptr;
            // A line shown again while it faded out stays.
            if (!show && view && view->alpha() == 0) view->setHidden(true);
        });
}

void CriteriaTableViewCell::hideAlert() { showAlertLabel(false); }

void CriteriaTableViewCell::autoHideAlertLabel() { hideAlert(); }

// ---- Keyboard type ----

void CriteriaTableViewCell::notificationCenter(const ns::Notification& notification) {
    if (notification.name == ui::UIKeyboardWillShowNotification) {
        keyboardWillShow(&notification);
    } else if (notification.name == ui::UIKeyboardDidHideNotification) {
        keyboardDidHide(&notification);
    }
}

// Chooses the keyboard type. A small keyboard with an ASCII column in editing gets the ASCII type;
// in other cases a type that is not the default is set back, except for a number criterion. Null
// instead of a notification repeats the choice without frames.
void CriteriaTableViewCell::keyboardWillShow(const ns::Notification* notification) {
    auto shown = criterio();
    auto text = criterioTextView();
    std::optional<ui::Rect> begin;
    std::optional<ui::Rect> end;
    if (notification) {
        // The member holds a state, one of the kKeyboard constants, and not a height. It is set to
        // showing first and corrected below if the keyboard proves small.
        m_keyboardHeight = kKeyboardShowing;
        const ns::Value& info = notification->userInfo;
        if (info.isDictionary()) {
            begin = ui::rectFromValue(info[ui::UIKeyboardFrameBeginUserInfoKey]);
            end = ui::rectFromValue(info[ui::UIKeyboardFrameEndUserInfoKey]);
        }
    }
    const ui::Rect endFrame = end.value_or(ui::Rect());
    const ui::Rect beginFrame = begin.value_or(ui::Rect());
    // An ordinary keyboard that rises from y 1024 to y 700 with a height of 324 gives -324 and is
    // not small. One that moves from 700 to 960 gives 260, more than 50, and counts as small, as
    // does any that is under 60 high.
    const bool small =
        endFrame.origin.y - beginFrame.origin.y > kSmallKeyboardDrop || endFrame.size.height < kSmallKeyboardHeight;
    if (small) {
        m_keyboardHeight = kKeyboardSmall;
        if (text && text->isEditing() && shown && shown->columnType() == kAsciiColumnType) {
            // Called for its change of keyboard type only; null keeps it from recording the
            // keyboard as hidden. The return that follows keeps the code below from going back to
            // the default type.
            if (text->keyboardType() != ui::KeyboardType::ASCIICapable) keyboardDidHide(nullptr);
            return;
        }
    }
    if (text && text->keyboardType() != ui::KeyboardType::Default &&
        !(shown && shown->pickerClass() == Criterio::kPickerNumber))
        checkCriterioTextFieldForKeyboardType(static_cast<int>(ui::KeyboardType::Default));
}

void CriteriaTableViewCell::keyboardDidHide(const ns::Notification* notification) {
    auto shown = criterio();
    auto text = criterioTextView();
    if (text && text->isEditing() && text->keyboardType() != ui::KeyboardType::ASCIICapable && shown &&
        shown->columnType() == kAsciiColumnType)
        checkCriterioTextFieldForKeyboardType(static_cast<int>(ui::KeyboardType::ASCIICapable));
    // Only a real notification changes the state; the call from keyboardWillShow must leave it at
    // small.
    if (notification) m_keyboardHeight = kKeyboardHidden;
}

void CriteriaTableViewCell::checkCriterioTextFieldForKeyboardType(int keyboardType) {
    auto text = criterioTextView();
    const auto type = static_cast<ui::KeyboardType>(keyboardType);
    // Left alone when the type is already right, so that an active keyboard is not changed without
    // need.
    if (text && text->keyboardType() != type) text->setKeyboardType(type);
}
