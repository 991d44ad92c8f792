/*
 * Shows one communication way as a caption with a check box and turns a tap into a new selection
 * state on that way. The record is shared with whoever sets it: updateUI draws the row from it,
 * and a tap writes the answer back into the same object before the delegate is told, so the
 * delegate can work from the records alone. The subviews are built in code, registered under the
 * nib name, and themed later by applySkin. The same row can serve as a section header once
 * prepareForHeaderView has taken the button away.
 */
#include "consent/SignatureChannelsTableViewCell.h"

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "consent/ConsentHelpers.h"
#include "records/CommunicationWay.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr double kSideMargin = 15;
constexpr double kButtonTitleGap = 12;
constexpr double kTabletAcceptButtonSide = 36;
constexpr double kBorderHeight = 1;
// Must stay equal to the page's kAllNoCode, since the tap handler recognises that entry by this
// text alone.
constexpr const char* kAllNoCode = "labelAllNo";

}  // namespace

// The row: the accept button at the leading margin (its check-box image view behind it), the caption after it,
// and the border line along the bottom, shown only when the row serves as section header.
struct SignatureChannelsTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<SignatureChannelsTableViewCell>(ui::Rect(0, 0, 320, 60));
        const auto& content = cell->contentView();
        auto box = ui::View::create<ZOVImageView>();
        auto button = ui::View::create<ZOVButton>();
        auto title = ui::View::create<ZOVLabel>();
        auto border = ui::View::create<ZOVImageView>();
        // The order matters: the button is added after the box, so it lies on top and receives the
        // touches. All four views must be in the content view before the constraints below are
        // activated, as these need a common ancestor.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{box, button, title, border}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        title->setNumberOfLines(2);
        title->setAdjustsFontSizeToFitWidth(true);
        title->setMinimumScaleFactor(0.7);
        // Kept in a variable because applySkin changes its constant on phones. The button's width
        // follows its height and the box follows the button's edges, so this one number resizes
        // the whole square.
        auto height = button->heightAnchor().constraintEqualToConstant(kTabletAcceptButtonSide);
        // Without the button (a header row) the caption starts at the margin.
        auto titleAtMargin = title->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kSideMargin);
        // The low priority lets the required gap after the button win: at the tablet size the
        // caption starts at 15 + 36 + 12 = 63. When the button leaves the hierarchy its
        // constraints go with it, and this one places the caption at 15.
        titleAtMargin->setPriority(ui::kLayoutPriorityDefaultLow);
        ui::LayoutConstraint::activateConstraints({
            button->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kSideMargin),
            button->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            button->widthAnchor().constraintEqualToAnchor(button->heightAnchor()),
            height,
            box->leadingAnchor().constraintEqualToAnchor(button->leadingAnchor()),
            box->trailingAnchor().constraintEqualToAnchor(button->trailingAnchor()),
            box->topAnchor().constraintEqualToAnchor(button->topAnchor()),
            box->bottomAnchor().constraintEqualToAnchor(button->bottomAnchor()),
            titleAtMargin,
            title->leadingAnchor().constraintGreaterThanOrEqualToAnchor(button->trailingAnchor(), kButtonTitleGap),
            title->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kSideMargin),
            title->topAnchor().constraintGreaterThanOrEqualToAnchor(content->topAnchor(), 2),
            title->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            border->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kSideMargin),
            border->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kSideMargin),
            border->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            border->heightAnchor().constraintEqualToConstant(kBorderHeight),
        });
        cell->m_channelAcceptButton = button;
        cell->m_channelAcceptButtonImageView = box;
        cell->m_channelTitleLabel = title;
        cell->m_borderImageView = border;
        cell->m_channelsAcceptButtonHeightConstraint = height;
        // The row holds the button through its content view and the button holds this handler, so
        // a strong capture would keep the row alive for good.
        std::weak_ptr<SignatureChannelsTableViewCell> weak = cell;
        button->addTarget(
            cell,
            [weak](ui::Control&, ui::Event*) {
                if (auto self = weak.lock()) self->didChannelAcceptButtonTapped(nullptr);
            },
            ui::ControlEventTouchUpInside);
        return {cell};
    }
};

namespace {
// Runs the registration during static initialisation; the comma expression merely gives the
// constant a value.
const bool kSignatureChannelsTableViewCellNibRegistered = (SignatureChannelsTableViewCell::registerNib(), true);
}  // namespace

void SignatureChannelsTableViewCell::registerNib() {
    // The local static makes repeated calls harmless: the builder is registered on the first call
    // only.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &SignatureChannelsTableViewCellNib::build);
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kSignatureChannelsTableViewCellNibRegistered;
}

void SignatureChannelsTableViewCell::setCommunicationWay(std::shared_ptr<CommunicationWay> way) {
    m_communicationWay = std::move(way);
    updateUI();
}

// Null is allowed and gives an empty caption with an enabled, unselected button. A descr that is
// not text also clears the caption, so nothing remains from the way shown before.
void SignatureChannelsTableViewCell::updateUI() {
    const auto& way = m_communicationWay;
    if (auto title = channelTitleLabel()) {
        const ns::Value descr = way ? way->descr() : ns::Value();
        title->setText(descr.isString() ? descr.stringValue() : std::string());
    }
    const std::int64_t state = way ? consenthelpers::selectionStateOf(*way) : 0;
    auto button = channelAcceptButton();
    // State -1 marks a way that cannot be chosen: it is drawn unselected and disabled. Of the
    // other states only 1 is drawn as selected, and the row is enabled again explicitly in case
    // its previous way had disabled it.
    if (state == -1) {
        if (button) button->setSelected(false);
        enableCell(false);
        return;
    }
    if (button) button->setSelected(state == 1);
    enableCell(true);
}

void SignatureChannelsTableViewCell::didChannelAcceptButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto button = channelAcceptButton();
    // A copy of the pointer, so the record outlives the delegate call even if that call gives this
    // row another way.
    const auto way = m_communicationWay;
    if (!button || !way) return;
    const ns::Value code = way->code();
    // A selected "all no" ignores further taps, so tapping it again cannot withdraw the answer.
    // Other entries toggle freely; a selected "all yes" goes to 0 and is reported.
    if (code.isString() && code.stringValue() == kAllNoCode && button->isSelected()) return;
    button->setSelected(!button->isSelected());
    // Taken from the button after its flip, so a tap stores 1 or 0 and never -1. It must be stored
    // before the delegate runs, which receives this same record.
    way->setHasSelected(ns::Value(std::int64_t{button->isSelected() ? 1 : 0}));
    if (auto delegate = signatureChannelCellDelegate())
        delegate->signatureChannelsTableViewCellDidAcceptOrDeclineCommynication(*this, way);
}

// Call this after applySkin, which sets the border's alpha back to 0. The change is one-way: no
// method here puts the button or the box back, so the row cannot return to showing a channel.
void SignatureChannelsTableViewCell::prepareForHeaderView() {
    if (auto border = borderImageView()) border->setAlpha(1);
    if (auto button = channelAcceptButton()) button->removeFromSuperview();
    if (auto box = channelAcceptButtonImageView()) box->removeFromSuperview();
}

void SignatureChannelsTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    UIViewTheme::applyThemeTextColorName(contentView(), "editTextFontColor");
    if (auto title = channelTitleLabel()) {
        UIViewTheme::applyThemeTextColorName(title, "editTextFontColor");
        UIViewTheme::applyThemeFontStyle(title, 2, 3);
    }
    if (auto border = borderImageView()) border->setAlpha(0);
    if (auto button = channelAcceptButton()) {
        // The check mark is set for the selected state, while the normal state is given just a
        // background colour.
        button->applyThemeImageName("completedImageView", kImageGroupGlobal, std::nullopt, ui::ControlStateSelected,
                                    true, std::string("progressBarCompletedBackgroundColor"), kColorCategoryBack);
        button->applyThemeBackgroundColorName("progressBarBackgroundColor", ui::ControlStateNormal);
    }
    if (auto box = channelAcceptButtonImageView())
        UIViewTheme::applyThemeBackgroundColorName(box, "progressBarBackgroundColor");
    // Phones replace the height set by the builder; other devices keep 36 and get the layer theme
    // on both the box and the button, which cover the same square.
    if (GlobalMethods::isIphoneDevice()) {
        if (auto height = channelsAcceptButtonHeightConstraint()) height->setConstant(kPhoneAcceptButtonHeight);
    } else {
        if (auto box = channelAcceptButtonImageView())
            UIViewTheme::applyLayerTheme(box, consenthelpers::kBoxLayerTheme);
        if (auto button = channelAcceptButton()) UIViewTheme::applyLayerTheme(button, consenthelpers::kBoxLayerTheme);
    }
}

// The caption is left alone here because it comes from the way's descr; new wording appears once
// updateUI runs again.
void SignatureChannelsTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    if (auto button = channelAcceptButton()) button->applyTranslationKey("");
}

const ns::Class& SignatureChannelsTableViewCell::staticClass() {
    // Built on first use, so the call from registerNib during static initialisation is fine. The
    // factory does not go through the nib builder, which is one reason the methods above check
    // their outlets for null.
    static const ns::Class cls("SignatureChannelsTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<SignatureChannelsTableViewCell>(); });
    return cls;
}
const ns::Class& SignatureChannelsTableViewCell::objectClass() const { return staticClass(); }
