/*
 * Renders a report grid into a PDF, shows it next to the settings that shape it, and exports it as
 * a PDF or CSV file. The layout builder at the top fills in the controller's views and
 * constraints, and viewDidLoad then creates the settings record m_info, the PDF view and the
 * options screen that shares the record. A rendering starts when the presentation completes or a
 * button asks for it: after a short delay a private copy of the grid is drawn into m_pdfData, and
 * an optional action then shares the file or slides the preview in. Sharing writes a temporary
 * file and keeps its URL in m_tempFileURL, from which the items of the share sheet are answered.
 * Phones show the settings first and slide the PDF over them, while tablets show both at once and
 * rearrange them with the orientation.
 */
#include "reports/freereports/FReportFilePreviewViewController.h"

#include <cmath>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/GridCollectionViewFlowLayout.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/Log.h"
#include "reports/freereports/FReportCollectionView.h"
#include "reports/freereports/FReportFileOptionsViewController.h"
#include "reports/freereports/FReportSetupObject.h"
#include "reports/freereports/ShareFileMethods.h"
#include "ui/BarButtonItem.h"
#include "ui/Layer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/PdfView.h"
#include "utilities/PrintMethods.h"

namespace frfpv {

constexpr const char* kProgressKey = "progressGeneratingPDF";
constexpr const char* kSetUpTitle = "labelReportFileSetUp";
constexpr const char* kPreviewTitle = "labelReportFilePreview";
constexpr const char* kErrorTitle = "alertTitleReportFile";
constexpr const char* kNoDataMessage = "alertMessageReportFileNoData";
constexpr const char* kNotWrittenMessage = "alertMessageReportFileNotWritten";
constexpr const char* kShareImage = "shareImage";
constexpr const char* kShadowImage = "topShadow";
constexpr std::int64_t kImageGroupGlobal = 1;
constexpr double kDefaultMargin = 28.0;
constexpr std::int64_t kDefaultZoom = 100;
constexpr double kButtonsHeight = 60;
constexpr double kButtonInset = 10;
constexpr double kShadowHeight = 6;
// Tablets: the options' height above the PDF when upright, and the PDF's share of the width when turned.
constexpr double kTabletOptionsHeight = 340;
constexpr double kTabletPdfWidthShare = 0.54;
// Must stay strictly between the inactive 900 and the active 999. At 950 a fixed size beats the
// inactive edge constraints and gives way to the active ones; moved outside that range, it would
// win or lose in both orientations.
constexpr float kLayoutPriorityBetween = 950;
constexpr std::int64_t kExportChooserTheme = 93;
constexpr std::int64_t kFontStyleRegular = 2;
constexpr std::int64_t kFontSizeMedium = 3;
constexpr ui::PopoverArrowDirection kChooserArrowDirection = 2;

// Returns the constraint it was given, so that the priority can be set inside an expression and
// before activation. All priorities used here are below the required 1000, so that of two
// conflicting constraints the weaker one simply gives way.
std::shared_ptr<ui::LayoutConstraint> withPriority(std::shared_ptr<ui::LayoutConstraint> constraint, float priority) {
    constraint->setPriority(priority);
    return constraint;
}

// Accepts null because a phone layout creates only the two sliding constraints and a tablet layout
// only the six orientation ones; the rest stay unset.
void setPriority(const std::shared_ptr<ui::LayoutConstraint>& constraint, float priority) {
    if (constraint) constraint->setPriority(priority);
}

}  // namespace frfpv

// Tablets: the PDF on the left (turned) or below the options (upright), the options and the buttons' strip in
// the other part. Phones: the options above the buttons' strip, the PDF below the bottom edge until it slides in.
struct FReportFilePreviewViewControllerNib {
    // Builds the whole view tree in code and stores the views and the adjustable constraints in
    // the owner. The first element of the result is the root view.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner, bool phone) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 1024, 700));
        auto screen = std::dynamic_pointer_cast<FReportFilePreviewViewController>(owner);
        // An owner of another type has no members to fill, so it gets the bare root view.
        if (!screen) return {root};
        auto pdf = ui::View::create<ZOVView>();
        auto properties = ui::View::create<ZOVView>();
        auto buttons = ui::View::create<ZOVView>();
        auto exportAs = ui::View::create<ActionMenuButton>(ui::Rect(0, 0, 200, 44));
        auto apply = ui::View::create<ZOVButton>();
        auto shadow = ui::View::create<ZOVImageView>();
        auto bottomShadow = ui::View::create<ZOVImageView>();
        // The order sets the stacking: the PDF is added last and so lies above the options and the
        // buttons, which it has to cover when it slides in on a phone.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{properties, buttons, pdf}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{exportAs, apply, bottomShadow}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            buttons->addSubview(v);
        }
        shadow->setTranslatesAutoresizingMaskIntoConstraints(false);
        pdf->addSubview(shadow);
        pdf->setClipsToBounds(true);
        // The shadow lies over the top edge of the PDF and must let touches through to it.
        shadow->setUserInteractionEnabled(false);
        const auto& safe = root->safeAreaLayoutGuide();
        // Constraints common to both layouts. The two buttons share the strip equally between
        // three insets of 10: in a strip 390 wide each gets (390 - 30) / 2 = 180. The strip hangs
        // directly below the options, so placing the strip's bottom edge also decides the options'
        // height.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            buttons->leadingAnchor().constraintEqualToAnchor(properties->leadingAnchor()),
            buttons->trailingAnchor().constraintEqualToAnchor(properties->trailingAnchor()),
            buttons->topAnchor().constraintEqualToAnchor(properties->bottomAnchor()),
            buttons->heightAnchor().constraintEqualToConstant(frfpv::kButtonsHeight),
            exportAs->leadingAnchor().constraintEqualToAnchor(buttons->leadingAnchor(), frfpv::kButtonInset),
            exportAs->centerYAnchor().constraintEqualToAnchor(buttons->centerYAnchor()),
            exportAs->heightAnchor().constraintEqualToConstant(44),
            apply->leadingAnchor().constraintEqualToAnchor(exportAs->trailingAnchor(), frfpv::kButtonInset),
            apply->widthAnchor().constraintEqualToAnchor(exportAs->widthAnchor()),
            buttons->trailingAnchor().constraintEqualToAnchor(apply->trailingAnchor(), frfpv::kButtonInset),
            apply->centerYAnchor().constraintEqualToAnchor(buttons->centerYAnchor()),
            apply->heightAnchor().constraintEqualToConstant(44),
            bottomShadow->topAnchor().constraintEqualToAnchor(buttons->topAnchor()),
            bottomShadow->leadingAnchor().constraintEqualToAnchor(buttons->leadingAnchor()),
            bottomShadow->trailingAnchor().constraintEqualToAnchor(buttons->trailingAnchor()),
            bottomShadow->heightAnchor().constraintEqualToConstant(frfpv::kShadowHeight),
            shadow->topAnchor().constraintEqualToAnchor(pdf->topAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(pdf->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(pdf->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(frfpv::kShadowHeight),
            properties->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            safe->trailingAnchor().constraintEqualToAnchor(properties->trailingAnchor()),
        };
        // On phones the options fill the safe area down to the 60 high strip. The PDF is as tall
        // as the safe area, so sliding only moves its top edge and does not resize it.
        if (phone) {
            screen->m_pdfViewTopToSuperviewTopConstraint =
                frfpv::withPriority(pdf->topAnchor().constraintEqualToAnchor(safe->topAnchor()), 900);
            // Starts as the stronger of the pair (999 against 900), which puts the PDF below the
            // bottom edge until slidePdfView swaps the two.
            screen->m_pdfViewTopToSuperviewBottomConstraint =
                frfpv::withPriority(pdf->topAnchor().constraintEqualToAnchor(root->bottomAnchor()), 999);
            constraints.insert(constraints.end(),
                               {
                                   properties->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
                                   safe->bottomAnchor().constraintEqualToAnchor(buttons->bottomAnchor()),
                                   pdf->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
                                   safe->trailingAnchor().constraintEqualToAnchor(pdf->trailingAnchor()),
                                   pdf->heightAnchor().constraintEqualToAnchor(safe->heightAnchor()),
                                   screen->m_pdfViewTopToSuperviewTopConstraint,
                                   screen->m_pdfViewTopToSuperviewBottomConstraint,
                               });
        } else {
            // The pairs whose priorities the orientation flips (999 active, 900 inactive); the turned layout's PDF
            // width and the upright layout's options height lie between, so that the active pair wins over them.
            screen->m_pdfViewTopToSuperViewConstraint =
                frfpv::withPriority(pdf->topAnchor().constraintEqualToAnchor(safe->topAnchor()), 999);
            // Upright: the PDF starts under the buttons' strip. It contradicts the constraint
            // above, so the two must not have the same priority when layout runs.
            screen->m_buttonsViewBottomToPdfViewTopConstraint =
                frfpv::withPriority(pdf->topAnchor().constraintEqualToAnchor(buttons->bottomAnchor()), 900);
            screen->m_pdfViewTrailingToSuperViewConstraint =
                frfpv::withPriority(safe->trailingAnchor().constraintEqualToAnchor(pdf->trailingAnchor()), 900);
            screen->m_propertiesViewLeadingToPdfViewTrailingConstraint =
                frfpv::withPriority(properties->leadingAnchor().constraintEqualToAnchor(pdf->trailingAnchor()), 999);
            screen->m_propertiesViewLeadingToSuperViewConstraint =
                frfpv::withPriority(properties->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()), 900);
            screen->m_buttonsViewBottomToSuperViewConstraint =
                frfpv::withPriority(safe->bottomAnchor().constraintEqualToAnchor(buttons->bottomAnchor()), 999);
            // Example for a safe area 1024 wide and 700 high, turned: the PDF is 0.54 * 1024 =
            // 552.96 wide, the options take the remaining 471.04 and are 700 - 60 = 640 high,
            // since the strip's bottom edge (999) overrules the height of 340 (950). Upright with
            // a height of 1024: the options keep their 340, the strip takes 60, and the PDF fills
            // the lower 624 across the full width.
            constraints.insert(
                constraints.end(),
                {
                    pdf->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
                    safe->bottomAnchor().constraintEqualToAnchor(pdf->bottomAnchor()),
                    frfpv::withPriority(
                        pdf->widthAnchor().constraintEqualToAnchor(safe->widthAnchor(), frfpv::kTabletPdfWidthShare, 0),
                        frfpv::kLayoutPriorityBetween),
                    frfpv::withPriority(
                        properties->heightAnchor().constraintEqualToConstant(frfpv::kTabletOptionsHeight),
                        frfpv::kLayoutPriorityBetween),
                    screen->m_pdfViewTopToSuperViewConstraint,
                    screen->m_buttonsViewBottomToPdfViewTopConstraint,
                    screen->m_pdfViewTrailingToSuperViewConstraint,
                    screen->m_propertiesViewLeadingToPdfViewTrailingConstraint,
                    screen->m_propertiesViewLeadingToSuperViewConstraint,
                    screen->m_buttonsViewBottomToSuperViewConstraint,
                });
        }
        // Activation comes after all addSubview calls, because constraints between views need a
        // common ancestor.
        ui::LayoutConstraint::activateConstraints(constraints);
        // The two shadow members are weak references; it is the view tree under the returned root
        // that keeps those views alive.
        screen->m_pdfDisplayView = pdf;
        screen->m_pdfPropertiesView = properties;
        screen->m_buttonsView = buttons;
        screen->m_exportAsActionButton = exportAs;
        screen->m_applyPreviewButton = apply;
        screen->m_shadowImageView = shadow;
        screen->m_bottomShadowImageView = bottomShadow;
        return {root};
    }
};

namespace {
// Registers the layouts and the class during static initialization, so that the screen can be made
// by class name before any other code has touched this class.
const bool kFReportFilePreviewViewControllerNibRegistered = FReportFilePreviewViewController::registerNib();
}  // namespace

// The body runs once, however often it is called. It registers the options screen's layout as
// well, since viewDidLoad creates that screen, and it calls staticClass() so that the class itself
// is known by name.
bool FReportFilePreviewViewController::registerNib() {
    static const bool registered = [] {
        FReportFileOptionsViewController::registerNib();
        ui::Nib::registerNib(kClassName, [](const std::shared_ptr<ns::Object>& owner) {
            return FReportFilePreviewViewControllerNib::build(owner, false);
        });
        ui::Nib::registerNib(kPhoneNibName, [](const std::shared_ptr<ns::Object>& owner) {
            return FReportFilePreviewViewControllerNib::build(owner, true);
        });
        (void)staticClass();
        return true;
    }();
    (void)kFReportFilePreviewViewControllerNibRegistered;
    return registered;
}

// Must return one of the two names that registerNib registers; phones and tablets have separate
// layouts under separate names.
std::string FReportFilePreviewViewController::xibName() {
    return GlobalMethods::isIphoneDevice() ? kPhoneNibName : kClassName;
}

const ns::Class& FReportFilePreviewViewController::staticClass() {
    // The factory calls registerNib so that the layouts exist before an instance loads its view.
    // It must run only when an instance is wanted: registerNib calls staticClass from its own
    // one-time initializer, and running the factory at that point would enter the initializer a
    // second time.
    static const ns::Class cls(kClassName, &ZOVViewController::staticClass(), [] {
        registerNib();
        return ZOVViewController::newViewController<FReportFilePreviewViewController>();
    });
    return cls;
}
const ns::Class& FReportFilePreviewViewController::objectClass() const { return staticClass(); }

// Needs an object that a shared_ptr already owns, so it can't be used in the constructor.
std::shared_ptr<FReportFilePreviewViewController> FReportFilePreviewViewController::self() {
    return std::static_pointer_cast<FReportFilePreviewViewController>(shared_from_this());
}

// Only stores the grid. The title and subtitle are read from it once in viewDidLoad, and
// collectionView() keeps its copy after the first success, so a grid set later reaches neither.
void FReportFilePreviewViewController::setReportCollectionView(const std::shared_ptr<FReportCollectionView>& grid) {
    m_reportCollectionView = grid;
}

// ---- Building ----

void FReportFilePreviewViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    const bool phone = GlobalMethods::isIphoneDevice();
    // The tablet layout is built with the turned priorities active, so a screen opened upright has
    // to be switched here. Phones have no orientation constraints.
    if (!phone) checkOrientationAndApplyConstraints(ui::Application::sharedApplication().statusBarOrientation());
    auto bar = zovNavigationItem();
    bar->setDelegate(std::static_pointer_cast<ZOVNavigationItemDelegate>(self()));
    bar->addNavigationItemType(ZOVNavigationItemMethods::kClose);
    bar->addNavigationItemType(ZOVNavigationItemMethods::kRightCustom, frfpv::kShareImage, frfpv::kImageGroupGlobal, 0);
    if (auto nav = zovNavigationController()) nav->addTopShadowImageViewBelowNavigationBar();
    bar->applyNavigationTitle(phone ? frfpv::kSetUpTitle : frfpv::kPreviewTitle);
    // Has to come before the options screen is created below, which is handed the m_info pointer.
    setUpInfoMutableDictionary();

    m_pdfView = ui::View::create<ui::PdfView>(pdfDisplayView() ? pdfDisplayView()->bounds() : ui::Rect());
    m_pdfView->setDisplayMode(ui::PdfDisplayMode::SinglePageContinuous);
    m_pdfScrollView = m_pdfView;
    UIViewTheme::applyThemeBackgroundColorName(m_pdfView, "lightBorderColor");
    if (auto display = pdfDisplayView()) {
        UIViewConstraints::addSubview(display, m_pdfView, ns::Value());
        // The shadow was added when the layout was built, so the PDF view, added later, would
        // cover it.
        if (auto shadow = m_shadowImageView.lock()) display->bringSubviewToFront(shadow.get());
    }

    if (phone)
        if (auto display = pdfDisplayView()) display->setHidden(true);
    // The options screen gets the same shared record that the rendering and the share sheet read,
    // not a separate set of values.
    m_options = ZOVViewController::newViewController<FReportFileOptionsViewController>();
    m_options->setInfoMutableDictionary(m_info);
    setChildViewController(m_options, pdfPropertiesView());

    if (auto chooser = exportAsActionButton()) {
        auto pdf = ActionMenuButton::createModelObjectForActionCodeId(kExportPDF);
        pdf->setTranslationKey("buttonActionExportAsPDF");
        auto csv = ActionMenuButton::createModelObjectForActionCodeId(kExportCSV);
        csv->setTranslationKey("buttonActionExportAsCSV");
        // PDF is selected from the start, so an export works without the user opening the chooser.
        chooser->setActionPickerMutableArray({pdf, csv});
        chooser->setEnableSelectedTitle(true);
        chooser->applySelectedDataPickerObject(pdf);
        chooser->setZovViewController(self());
    }
    if (auto apply = applyPreviewButton()) {
        // The handler is stored in a button that belongs to this screen's view. A strong pointer
        // in it would make screen and button keep each other alive.
        std::weak_ptr<FReportFilePreviewViewController> weak = self();
        apply->addTarget(
            self(),
            [weak](ui::Control& control, ui::Event*) {
                if (auto screen = weak.lock()) screen->didApplyPreviewButtonTapped(control.shared_from_this());
            },
            ui::ControlEventTouchUpInside);
    }
}

// Creates the record with the starting settings. The page format follows the orientation at load
// time: upright gives portrait 1 and landscape 0, turned the reverse. A later rotation of the
// device changes the layout of the screen but not these two values.
void FReportFilePreviewViewController::setUpInfoMutableDictionary() {
    auto table = reportCollectionView() ? reportCollectionView()->reportSetupObject() : nullptr;
    const bool portrait = ui::isPortrait(ui::Application::sharedApplication().statusBarOrientation());
    ns::Value record{
        {"applyTitles", true},
        {"titleAll", false},
        {"topMargin", frfpv::kDefaultMargin},
        {"leftMargin", frfpv::kDefaultMargin},
        {"bottomMargin", frfpv::kDefaultMargin},
        {"rightMargin", frfpv::kDefaultMargin},
        {"pagination", true},
        {"landscape", portrait ? 0 : 1},
        {"portrait", portrait ? 1 : 0},
        {"zoom", frfpv::kDefaultZoom},
        {"applyChanges", false},
    };
    // Without a title or subtitle the key stays absent rather than empty; the readers below test
    // isString() and treat a missing entry as no title.
    if (table && table->reportTitle()) record.set("title", *table->reportTitle());
    if (table) {
        if (auto subtitle = table->reportSubtitle()) record.set("subtitle", *subtitle);
    }
    // From here on m_info is non-null, which is what the rendering and sharing methods test before
    // they use it. This class only ever clears applyChanges; a true value comes from whoever else
    // holds the shared record.
    m_info = std::make_shared<ns::Value>(std::move(record));
}

// Builds the grid for rendering on first use and keeps it. While there is no source grid, or the
// source has no setup object, it returns null and stores nothing, so the next call tries again.
// Callers have to check the result.
const std::shared_ptr<FReportCollectionView>& FReportFilePreviewViewController::collectionView() {
    if (m_collectionView) return m_collectionView;
    auto source = reportCollectionView();
    if (!source || !source->reportSetupObject()) return m_collectionView;
    auto layout = std::make_shared<GridCollectionViewFlowLayout>();
    auto grid = ui::View::create<FReportCollectionView>(source->bounds());
    grid->setCollectionViewLayout(layout);
    // The list is as wide as the grid on the screen: the rendering sizes its pages by this width, so that columns
    // that fit the screen are not cut onto pages of their own.
    grid->setContentSize(source->contentSize());
    // The grid gets a copy of the setup object, so that nothing done to it while rendering reaches
    // the grid on screen.
    grid->applyReportSetupObject(source->reportSetupObject()->copy());
    // Every line and column drawn in order: nothing sticks to an edge of the page.
    layout->setHeaderEnabled(false);
    layout->setFooterEnabled(false);
    layout->setFixedLeftColumns(0);
    layout->setFixedRightColumns(0);
    UIViewTheme::applyThemeBackgroundColor(grid, 0);
    // Refreshed after the table and all layout settings are in place, and stored only once it is
    // complete.
    grid->refreshView();
    m_collectionView = grid;
    return m_collectionView;
}

// Portrait is tested first and so wins if both flags are 1. With portrait 0 and landscape 1 the
// result is 792 by 612; with neither flag set it is 0 by 0.
ui::Size FReportFilePreviewViewController::pageSizeForInfo(const ns::Value& info) {
    if (info["portrait"].integerValue() == 1) return {612, 792};
    if (info["landscape"].integerValue() == 1) return {792, 612};
    return {0, 0};
}

// Falls back to PDF when there is no chooser, no selection, or a selected entry without a code, so
// callers always get a usable type.
std::int64_t FReportFilePreviewViewController::selectedExportType() const {
    auto chooser = exportAsActionButton();
    const auto& entry = chooser ? chooser->selectedDataPickerObject() : nullptr;
    return entry && entry->codeid() ? *entry->codeid() : kExportPDF;
}

std::vector<ui::ActivityType> FReportFilePreviewViewController::availableActivityTypes() {
    std::vector<ui::ActivityType> types{ui::kActivityTypeNearbyShare, ui::kActivityTypeMail, ui::kActivityTypeMessage,
                                        ui::kActivityTypeOpenInReader, ui::kActivityTypePrint};
    if (GlobalMethods::iOSEqualOrGreater("11.0")) types.push_back(ui::kActivityTypeMarkupAsPDF);
    return types;
}

// ---- Skin and language ----

void FReportFilePreviewViewController::applySkin() {
    ZOVViewController::applySkin();
    // The skin can be applied before the view exists; the lines below reach into the view and its
    // buttons, so they wait until it is loaded.
    if (!isViewLoaded()) return;
    // The default text colour on the skins' plain ground, and the apply button as the other screens' apply
    // buttons: the skins' text colour for the tint.
    UIViewTheme::applyThemeTextColor(view(), 0);
    if (auto apply = applyPreviewButton()) {
        apply->applyThemeTextColorName("applyFilterButtonTextColor");
        apply->applyThemeBackgroundColorName("tintDefaultColor");
    }
    UIViewTheme::applyThemeBackgroundImageNameOnViews(frfpv::kShadowImage, frfpv::kImageGroupGlobal,
                                                      {m_shadowImageView.lock(), m_bottomShadowImageView.lock()});
    // The chooser's theme is applied first, and the lines after it override parts of that look:
    // square corners, no border, and the image turned by half a circle. Moved to the end, the
    // theme could undo them.
    if (auto chooser = exportAsActionButton()) {
        chooser->applyTheme(frfpv::kExportChooserTheme, nullptr);
        chooser->layer()->setCornerRadius(0);
        chooser->layer()->setBorderWidth(0);
        if (const auto& image = chooser->imageView()) image->setTransform(ui::AffineTransform::rotation(M_PI));
        chooser->setPopoverArrowDirection(frfpv::kChooserArrowDirection);
        chooser->applyThemeFontStyle(frfpv::kFontStyleRegular, frfpv::kFontSizeMedium);
        // The drop-down look writes its title in the inverted colour; here it lies on the plain ground.
        chooser->applyThemeTextColor(0);
    }
    if (m_pdfView) UIViewTheme::applyThemeBackgroundColorName(m_pdfView, "lightBorderColor");
}

void FReportFilePreviewViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto apply = applyPreviewButton())
        apply->applyTranslationKey(GlobalMethods::isIphoneDevice() ? "buttonPreview" : "buttonApplyChanges");
}

// ---- Appearance and orientation ----

void FReportFilePreviewViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // Phones keep to one orientation while this screen is visible. viewDidDisappear lifts the
    // restriction again, so the two calls must stay paired.
    if (GlobalMethods::isIphoneDevice()) checkAndEnableAllRotations(false);
}

void FReportFilePreviewViewController::viewDidDisappear(bool animated) {
    ZOVViewController::viewDidDisappear(animated);
    if (GlobalMethods::isIphoneDevice()) checkAndEnableAllRotations(true);
}

// An orientation that is neither upright nor turned leaves the priorities as they are, so the last
// valid layout stays.
void FReportFilePreviewViewController::checkOrientationAndApplyConstraints(ui::InterfaceOrientation orientation) {
    switch (orientation) {
        case ui::InterfaceOrientation::Portrait:
        case ui::InterfaceOrientation::PortraitUpsideDown:
            applyPortraitConstraints();
            break;
        case ui::InterfaceOrientation::LandscapeLeft:
        case ui::InterfaceOrientation::LandscapeRight:
            applyLandscapeConstraints();
            break;
        default:
            break;
    }
}

// Exact mirror of applyLandscapeConstraints: the same six constraints with the two priorities
// exchanged. A constraint changed in one method must be changed in the other, or a pair ends up
// with equal priorities after a rotation.
void FReportFilePreviewViewController::applyPortraitConstraints() {
    frfpv::setPriority(m_buttonsViewBottomToSuperViewConstraint, kInactivePriority);
    frfpv::setPriority(m_pdfViewTopToSuperViewConstraint, kInactivePriority);
    frfpv::setPriority(m_propertiesViewLeadingToPdfViewTrailingConstraint, kInactivePriority);
    frfpv::setPriority(m_buttonsViewBottomToPdfViewTopConstraint, kActivePriority);
    frfpv::setPriority(m_pdfViewTrailingToSuperViewConstraint, kActivePriority);
    frfpv::setPriority(m_propertiesViewLeadingToSuperViewConstraint, kActivePriority);
}

void FReportFilePreviewViewController::applyLandscapeConstraints() {
    frfpv::setPriority(m_buttonsViewBottomToSuperViewConstraint, kActivePriority);
    frfpv::setPriority(m_pdfViewTopToSuperViewConstraint, kActivePriority);
    frfpv::setPriority(m_propertiesViewLeadingToPdfViewTrailingConstraint, kActivePriority);
    frfpv::setPriority(m_buttonsViewBottomToPdfViewTopConstraint, kInactivePriority);
    frfpv::setPriority(m_pdfViewTrailingToSuperViewConstraint, kInactivePriority);
    frfpv::setPriority(m_propertiesViewLeadingToSuperViewConstraint, kInactivePriority);
}

void FReportFilePreviewViewController::viewWillAnimateToOrientation(ui::DeviceOrientation to,
                                                                    ui::TransitionCoordinator& context) {
    ZOVViewController::viewWillAnimateToOrientation(to, context);
    // Done for phones too, before the early return, because the PDF has to fit the new size
    // whichever layout is in use.
    if (m_pdfView) m_pdfView->setAutoScales(true);
    if (GlobalMethods::isIphoneDevice()) return;
    // Both turned positions are treated alike, so it doesn't matter which side of the device is
    // up. Any other position keeps the current layout.
    switch (to) {
        case ui::DeviceOrientation::Portrait:
        case ui::DeviceOrientation::PortraitUpsideDown:
            applyPortraitConstraints();
            break;
        case ui::DeviceOrientation::LandscapeLeft:
        case ui::DeviceOrientation::LandscapeRight:
            applyLandscapeConstraints();
            break;
        default:
            break;
    }
}

void FReportFilePreviewViewController::viewDidRotateToOrientation(ui::DeviceOrientation to,
                                                                  ui::TransitionCoordinator& context) {
    ZOVViewController::viewDidRotateToOrientation(to, context);
    if (!m_pdfView) return;
    // The fitting scale depends on the size of the view, so the lower zoom limit from before the
    // rotation no longer applies. It is computed here because the view has its new size only after
    // the rotation.
    m_pdfView->setMinScaleFactor(m_pdfView->scaleFactorForSizeToFit());
    m_pdfView->setAutoScales(true);
    if (auto scroll = m_pdfScrollView.lock()) scroll->setContentOffset({0, 0}, true);
}

// The priority of the top constraint doubles as the state, so no separate flag can get out of step
// with it. Tablets don't have this constraint and always get false.
bool FReportFilePreviewViewController::isShowingPreview() const {
    return m_pdfViewTopToSuperviewTopConstraint && m_pdfViewTopToSuperviewTopConstraint->priority() == kActivePriority;
}

// Used on phones only. The change of priorities moves nothing by itself; the layout pass inside
// the animation block turns it into a movement.
void FReportFilePreviewViewController::slidePdfView(bool in) {
    frfpv::setPriority(m_pdfViewTopToSuperviewTopConstraint, in ? kActivePriority : kInactivePriority);
    frfpv::setPriority(m_pdfViewTopToSuperviewBottomConstraint, in ? kInactivePriority : kActivePriority);
    std::weak_ptr<ui::View> root = view();
    std::weak_ptr<ZOVView> display = pdfDisplayView();
    // Below the bottom edge the PDF is hidden, so that nothing lies outside the screen.
    if (auto shown = display.lock(); shown && in) shown->setHidden(false);
    ui::View::animate(
        kSlideDuration,
        [root] {
            if (auto v = root.lock()) v->layoutIfNeeded();
        },
        [display, in](bool) {
            if (auto shown = display.lock(); shown && !in) shown->setHidden(true);
        });
}

// ---- Presentation ----

void FReportFilePreviewViewController::topContainerViewControllerPresentationDidCompleted(
    TopContainerViewController& container) {
    // The contained controller is either this screen or a navigation controller with this screen
    // at its root. Both are accepted and anything else is ignored. The empty check has to come
    // before front().
    const auto& contained = container.containerZOVViewController();
    auto me = shared_from_this();
    bool mine = contained.get() == me.get();
    if (!mine) {
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(contained))
            mine = !nav->viewControllers().empty() && nav->viewControllers().front().get() == me.get();
    }
    if (!mine) return;
    // The indicator shown here is taken down by reloadPDFWkWebViewForAction through
    // dismissProgress, whether or not a PDF came out.
    ZOVProgressHUD::showWithStatus(frfpv::kProgressKey);
    renderAfterDelay(std::nullopt);
}

// ---- Rendering ----

void FReportFilePreviewViewController::renderAfterDelay(std::optional<int> action) {
    // Rendering occupies the main queue, so the delay gives the progress indicator a chance to be
    // drawn first. The weak pointer lets the screen be closed in the meantime; the rendering is
    // then dropped.
    std::weak_ptr<FReportFilePreviewViewController> weak = self();
    ns::dispatchAfter(kRenderDelay, ns::mainQueue(), [weak, action] {
        if (auto screen = weak.lock()) screen->reloadPDFWkWebViewForAction(action);
    });
}

void FReportFilePreviewViewController::reloadPDFWkWebView() { reloadPDFWkWebViewForAction(std::nullopt); }

// Renders with the current settings, updates the PDF view and then carries out the action. Without
// an action only the preview is refreshed.
void FReportFilePreviewViewController::reloadPDFWkWebViewForAction(std::optional<int> action) {
    if (!m_info) return;
    const ui::Size pageSize = pageSizeForInfo(*m_info);
    // Cleared before the rendering starts, so that the share button goes straight to the sheet
    // afterwards and the phone's preview button slides in without rendering again.
    m_info->set("applyChanges", false);
    std::weak_ptr<FReportFilePreviewViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak, action, pageSize] {
        auto screen = weak.lock();
        if (!screen) return;
        ns::Error error;
        const auto& grid = screen->collectionView();
        // Without a grid the data stays empty and ends in the same message as a rendering that
        // produced nothing.
        screen->m_pdfData =
            grid ? PrintMethods::getPrintDataFromView(grid, pageSize, &error, *screen->m_info) : ns::Data();
        // The document is also null when the data can't be read as a PDF, so the test below covers
        // both cases. Setting a null document removes the previous pages from the view.
        auto document = screen->m_pdfData.empty() ? nullptr : ui::PdfDocument::fromData(screen->m_pdfData);
        if (screen->m_pdfView) {
            screen->m_pdfView->setDocument(document);
            screen->m_pdfView->setMinScaleFactor(screen->m_pdfView->scaleFactorForSizeToFit());
            screen->m_pdfView->setAutoScales(true);
        }
        screen->dismissProgress();
        if (!document) {
            // Nothing to show or share: say so rather than leave an empty page or hand on an empty file.
            screen->m_pdfData.clear();
            screen->showError(frfpv::kNoDataMessage);
            return;
        }
        // An empty optional compares unequal to both actions, so a plain refresh ends here. The
        // actions run only after m_pdfData holds the new document, which the share sheet needs.
        if (action == kActionShare) {
            screen->showActivityViewControllerFromButton(screen->m_shareButton);
        } else if (action == kActionSlideIn) {
            screen->slidePdfView(true);
        }
    });
}

void FReportFilePreviewViewController::dismissProgress() {
    ZOVProgressHUD::dismiss();
    // The indicator the container put up with the presentation and the preview's own are both taken down here;
    // once they have faded, an overlay that stayed behind (invisible, but still taking every touch) goes too.
    ns::dispatchAfter(kProgressSettleDelay, ns::mainQueue(), [] {
        auto hud = ZOVProgressHUD::sharedView();
        // The visibility test keeps this from taking down an indicator that a newer rendering has
        // put up during the delay.
        if (hud && !ZOVProgressHUD::isVisible() && hud->overlayView()->window()) ZOVProgressHUD::dismiss();
    });
}

// Serves both the apply button and the share button and tells them apart by the identity of the
// sender. Apply on a tablet renders again, apply on a phone leads to the preview, and any other
// sender renders and then shares.
void FReportFilePreviewViewController::didApplyPreviewButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    auto apply = applyPreviewButton();
    const bool fromApply = sender && apply && sender.get() == apply.get();
    if (fromApply && !GlobalMethods::isIphoneDevice()) {
        ZOVProgressHUD::showWithStatus(frfpv::kProgressKey);
        renderAfterDelay(std::nullopt);
        return;
    }
    if (fromApply) {
        zovNavigationItem()->applyNavigationTitle(frfpv::kPreviewTitle);
        // With no changed settings the PDF made earlier is still current, so it slides in at once.
        // Otherwise it slides in only after the new rendering, so that the old pages are not shown
        // first.
        if (!m_info || !(*m_info)["applyChanges"].boolValue()) {
            slidePdfView(true);
            return;
        }
        ZOVProgressHUD::showWithStatus(frfpv::kProgressKey);
        renderAfterDelay(kActionSlideIn);
        return;
    }
    // Reached from the share button when a PDF is wanted and the settings have changed since the
    // last rendering.
    ZOVProgressHUD::showWithStatus(frfpv::kProgressKey);
    renderAfterDelay(kActionShare);
}

void FReportFilePreviewViewController::didExportAsButtonTapped() {
    if (auto chooser = exportAsActionButton()) chooser->didButtonTapped();
}

void FReportFilePreviewViewController::didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // On a phone the first close only returns from the preview to the settings; the second one
    // closes the screen.
    if (GlobalMethods::isIphoneDevice() && isShowingPreview()) {
        zovNavigationItem()->applyNavigationTitle(frfpv::kSetUpTitle);
        slidePdfView(false);
        return;
    }
    ZOVViewController::didCloseButtonTapped(sender);
}

void FReportFilePreviewViewController::navigationsItemMethodsDidRightBarButtonTapped(
    ZOVNavigationItemMethods&, const std::shared_ptr<ns::Object>& sender, std::uint64_t) {
    // The button is kept because the sheet may open only after a delayed rendering, when the
    // sender is no longer at hand, and the popover still needs it as its anchor.
    if (!m_shareButton) m_shareButton = sender;
    // Only a PDF has to be rendered again. The CSV file is written from the table, title and
    // subtitle when it is shared, so it needs no new pages.
    if (m_info && (*m_info)["applyChanges"].boolValue() && selectedExportType() == kExportPDF) {
        didApplyPreviewButtonTapped(m_shareButton);
        return;
    }
    showActivityViewControllerFromButton(m_shareButton);
}

void FReportFilePreviewViewController::showError(const std::string& messageKey) {
    AlertControllerMethods::showAlertWithTitle(frfpv::kErrorTitle, messageKey, self());
}

// Writes the temporary file in the selected format, then opens the share sheet at the given
// button. On failure it shows a message and opens no sheet.
void FReportFilePreviewViewController::showActivityViewControllerFromButton(const std::shared_ptr<ns::Object>& button) {
    if (!m_info) return;
    const ns::Value title = (*m_info)["title"];
    const std::string baseName = ShareFileMethods::getFileBaseNameForTitle(
        title.isString() ? std::optional<std::string>(title.string()) : std::nullopt, ns::Date::now());
    const bool pdf = selectedExportType() == kExportPDF;
    if (pdf && m_pdfData.empty()) {
        // Forgets the file of an earlier export, so that it can't be offered in place of the
        // missing one.
        m_tempFileURL.reset();
        showError(frfpv::kNoDataMessage);
        return;
    }
    auto table = collectionView() ? collectionView()->reportSetupObject() : nullptr;
    m_tempFileURL = pdf ? ShareFileMethods::getTemporaryPdfFileUrlWithPdfData(m_pdfData, baseName)
                        : ShareFileMethods::getTemporaryCsvFileUrlWithReportSetupObject(
                              table, baseName, kCsvSeparator,
                              ns::Value{{"title", (*m_info)["title"]}, {"subtitle", (*m_info)["subtitle"]}});
    if (!m_tempFileURL) {
        showError(frfpv::kNotWrittenMessage);
        return;
    }
    // Finds the place the popover points to. A bar button item is not a view itself, so its custom
    // view is used, then its item view, and the item as such only if it has neither.
    ShareFileMethods::PopoverSource source;
    std::shared_ptr<ui::View> anchor = std::dynamic_pointer_cast<ui::View>(button);
    if (auto item = std::dynamic_pointer_cast<ui::BarButtonItem>(button)) {
        anchor = item->customView() ? item->customView() : item->itemView();
        if (!anchor) source.barButtonItem = item;
    }
    // A frame is expressed in the coordinates of the superview, so the conversion starts from
    // there. An anchor that is in no superview leaves the rectangle at its default.
    if (anchor && anchor->superview())
        source.rect = anchor->superview()->convertRectToView(anchor->frame(), view().get());
    m_sheet = ShareFileMethods::presentActivityControllerToViewController(
        self(), view(), source, ui::URLItem::value(*m_tempFileURL), kMaxSharedItems, availableActivityTypes());
}

// Decides what each sharing target receives. With the title "Sales" and the subtitle "March", mail
// gets "Sales" as its subject and the items "March" and the file, in that order; printing gets the
// file alone.
ns::Value FReportFilePreviewViewController::activityViewControllerItemsForActivityType(
    ZOVActivityViewController& controller, const ui::ActivityType& activityType) {
    // With no file written there is nothing to offer, and the array stays empty.
    if (!m_tempFileURL) return ns::Value::array({});
    const ns::Value file = ui::URLItem::value(*m_tempFileURL);
    if (activityType != ui::kActivityTypeMail || !m_info) return ns::Value::array({file});
    const ns::Value title = (*m_info)["title"];
    // Title and subtitle are read from m_info at this moment and are independent of each other: a
    // missing title leaves the subject unset, and a missing subtitle leaves the file as the only
    // item.
    if (title.isString()) controller.setSubject(title.string());
    const ns::Value subtitle = (*m_info)["subtitle"];
    if (subtitle.isString()) return ns::Value::array({subtitle, file});
    return ns::Value::array({file});
}
