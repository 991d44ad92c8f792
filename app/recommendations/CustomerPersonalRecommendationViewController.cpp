/*
 * Lets the user pick recommended products for a customer and saves the picks of the handled groups
 * in one transaction. The host sets customer and club before the view loads, because viewDidLoad
 * builds the group bar and tabs from the club's groups. Choosing a group fills two structures: the
 * products still on offer, by category and collection, and the chosen lines, by category. A tap
 * moves a product from one to the other and ends in afterSelectionChange, which refreshes buttons,
 * lists and the Save state. Offers exist for the shown group only, while chosen lines are kept per
 * group until the save.
 */
#include "recommendations/CustomerPersonalRecommendationViewController.h"

#include <algorithm>
#include <cmath>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIButtonAdditions.h"
#include "Categories/UIViewBlurHelper.h"
#include "Categories/UIViewConstraints.h"
#include "EditTableViewController/EditDelegateMethodsUpdateProtocol.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "recommendations/PersonalRecommendationHeaderReusableView.h"
#include "records/AppImageGroups.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordCache.h"
#include "records/Club.h"
#include "records/CustParamRequiredColumn.h"
#include "records/CustParamScenario.h"
#include "records/Customer.h"
#include "records/CustomerTerm.h"
#include "records/PrCategory.h"
#include "records/PrCollection.h"
#include "records/PrGroup.h"
#include "records/PrGroupPerClub.h"
#include "records/PrRelPerItem.h"
#include "records/PrTranMaster.h"
#include "records/RecordValues.h"
#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"
#include "utilities/SendEmailToCustomer.h"

namespace {

using PrScreen = CustomerPersonalRecommendationViewController;

constexpr const char* kScreenSceneNibName = "CustomerPersonalRecommendationScene";
constexpr const char* kScreenEditBackgroundColor = "editBackgroundColor";
constexpr const char* kScreenEditHeaderTextColor = "editHeaderTextColor";
constexpr const char* kScreenHeaderTitleColor = "prHeaderTitleFontColor";
constexpr const char* kScreenTabsBackgroundColor = "prHeaderViewBackgroundColor";
constexpr const char* kScreenNavigationBarBackground = "editNavigationBarBackgroundColor";
constexpr const char* kScreenNavigationBackground = "editNavigationBackgroundColor";
constexpr std::int64_t kScreenImageGlobal = 1;
constexpr std::int64_t kScreenHeaderLayerTheme = 11;
constexpr std::int64_t kScreenGroupButtonLayerTheme = 31;
constexpr std::int64_t kScreenAlertWithSupportMail = 4;
constexpr double kScreenGroupBarHeight = 54;
constexpr double kScreenTabsHeight = 54;
constexpr double kScreenPanelBarHeight = 50;
constexpr double kScreenPanelButtonSide = 40;
constexpr double kScreenShadowWidth = 8;
constexpr double kScreenMinSegmentWidth = 120;
constexpr double kScreenMaxSegmentWidth = 150;
constexpr double kScreenExpandedTallHeight = 600;
// The no-collection entry of the collections: an empty code first.
constexpr const char* kScreenNoCollection = "";

// Null and blank collection codes are folded into one key, so products without a collection share
// a single section. The same key heads m_collectionsArray, which is what sorts that section to the
// front.
std::string collectionOf(const PrItem& item) {
    const std::string code = textOf(item.pr_collection());
    return ns::isBlank(code) ? std::string(kScreenNoCollection) : code;
}

bool isPortraitNow() { return ui::isPortrait(ui::Application::sharedApplication().statusBarOrientation()); }

// A record's state before a save, put back when the save's transaction is rolled back.
struct KeptRecord {
    // The live record, shared with the screen's dictionaries; a restore writes into this object,
    // so pointers held elsewhere stay valid.
    std::shared_ptr<NEBOrmModel> record;
    // A detached copy taken before the save touches the record. It must not share state with the
    // live one, or there would be nothing to go back to.
    std::shared_ptr<NEBOrmModel> before;
};

}  // namespace

// The scene: on top the group bar (the group button with its picture) and under it the picker's container; then
// the category tabs over the recommended products; on the right the selected-items panel (its bar with caption and
// buttons, the chosen lines or their notes), which widens over the products when expanded.
struct CustomerPersonalRecommendationViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        // With an owner of another type, or none, the cast gives null: the views are still built
        // and returned, but no outlet is wired.
        auto screen = std::dynamic_pointer_cast<PrScreen>(owner);
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 1024, 768));
        auto groupButton = ui::View::create<ZOVButton>();
        auto groupImage = ui::View::create<ZOVImageView>();
        auto groupContainer = ui::View::create<ZOVView>();
        auto tabs = ui::View::create<ZOVView>();
        auto arrow = ui::View::create<ZOVImageView>();
        auto recommendedLayout = std::make_shared<ui::CollectionViewFlowLayout>();
        auto recommended = ui::View::create<ZOVCollectionView>();
        recommended->setCollectionViewLayout(recommendedLayout);
        auto panel = ui::View::create<ZOVView>();
        auto shadow = ui::View::create<ZOVImageView>();
        auto label = ui::View::create<ZOVLabel>();
        auto showHide = ui::View::create<ZOVButton>();
        auto notesButton = ui::View::create<ZOVButton>();
        auto email = ui::View::create<ZOVButton>();
        auto selectedLayout = std::make_shared<ui::CollectionViewFlowLayout>();
        auto selected = ui::View::create<ZOVCollectionView>();
        selected->setCollectionViewLayout(selectedLayout);
        auto notes = ui::View::create<ZOVTableView>();
        // Later subviews lie above earlier ones. The panel comes last so that it covers the
        // products when it widens, and the group button follows its picture so that the picture
        // does not lie over it.
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
                 groupImage, groupButton, groupContainer, tabs, arrow, recommended, shadow, panel}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        for (const auto& view :
             std::initializer_list<std::shared_ptr<ui::View>>{label, showHide, notesButton, email, selected, notes}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            panel->addSubview(view);
        }
        const auto guide = root->safeAreaLayoutGuide();
        // The picker's container starts with height 0, which is the closed state.
        // didShowHideGroupsButtonTapped changes this constant, and isGroupPickerOpen reads it back
        // as the only record of the state.
        auto pickerHeight = groupContainer->heightAnchor().constraintEqualToConstant(0);
        // Two alternatives for the panel's leading edge. Only the collapsed one is activated
        // below; the expanded one is just handed to the screen. Both active at once would ask for
        // two different positions of the same edge.
        auto collapsed = panel->leadingAnchor().constraintEqualToAnchor(recommended->trailingAnchor());
        auto expanded = panel->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor());
        // Without the group bar (one group or none) the tabs start at the top.
        auto tabsAtTop = tabs->topAnchor().constraintEqualToAnchor(guide->topAnchor());
        // At priority 250 this loses to the required constraint that puts the tabs under the
        // picker's container. When the container is removed from the view tree its constraints go
        // with it, and this one takes over.
        tabsAtTop->setPriority(ui::LayoutPriority(250));
        // Without clipping, the picker's content would be drawn outside the container while its
        // height is 0.
        groupContainer->setClipsToBounds(true);
        // The recommended list ends kCollapsedPanelWidth before the guide's trailing edge in both
        // panel states. Widening the panel therefore covers the list and does not resize it, so
        // its cells keep their size.
        ui::LayoutConstraint::activateConstraints({
            groupImage->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            groupImage->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            guide->trailingAnchor().constraintEqualToAnchor(groupImage->trailingAnchor()),
            groupImage->heightAnchor().constraintEqualToConstant(kScreenGroupBarHeight),
            groupButton->centerYAnchor().constraintEqualToAnchor(groupImage->centerYAnchor()),
            groupButton->centerXAnchor().constraintEqualToAnchor(groupImage->centerXAnchor()),
            groupButton->heightAnchor().constraintEqualToConstant(kScreenGroupBarHeight - 10),
            groupButton->widthAnchor().constraintEqualToConstant(360),
            groupContainer->topAnchor().constraintEqualToAnchor(groupImage->bottomAnchor()),
            groupContainer->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            guide->trailingAnchor().constraintEqualToAnchor(groupContainer->trailingAnchor()),
            pickerHeight,
            tabs->topAnchor().constraintEqualToAnchor(groupContainer->bottomAnchor()),
            tabsAtTop,
            tabs->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            guide->trailingAnchor().constraintEqualToAnchor(tabs->trailingAnchor()),
            tabs->heightAnchor().constraintEqualToConstant(kScreenTabsHeight),
            arrow->centerXAnchor().constraintEqualToAnchor(tabs->leadingAnchor(), 40),
            arrow->centerYAnchor().constraintEqualToAnchor(tabs->bottomAnchor()),
            arrow->widthAnchor().constraintEqualToConstant(14),
            arrow->heightAnchor().constraintEqualToConstant(14),
            recommended->topAnchor().constraintEqualToAnchor(tabs->bottomAnchor()),
            recommended->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            guide->trailingAnchor().constraintEqualToAnchor(recommended->trailingAnchor(),
                                                            PrScreen::kCollapsedPanelWidth),
            guide->bottomAnchor().constraintEqualToAnchor(recommended->bottomAnchor()),
            panel->topAnchor().constraintEqualToAnchor(tabs->bottomAnchor()),
            guide->trailingAnchor().constraintEqualToAnchor(panel->trailingAnchor()),
            guide->bottomAnchor().constraintEqualToAnchor(panel->bottomAnchor()),
            collapsed,
            panel->leadingAnchor().constraintEqualToAnchor(shadow->trailingAnchor()),
            shadow->topAnchor().constraintEqualToAnchor(panel->topAnchor()),
            shadow->bottomAnchor().constraintEqualToAnchor(panel->bottomAnchor()),
            shadow->widthAnchor().constraintEqualToConstant(kScreenShadowWidth),
            label->topAnchor().constraintEqualToAnchor(panel->topAnchor()),
            label->leadingAnchor().constraintEqualToAnchor(panel->leadingAnchor(), 12),
            label->heightAnchor().constraintEqualToConstant(kScreenPanelBarHeight),
            notesButton->leadingAnchor().constraintGreaterThanOrEqualToAnchor(label->trailingAnchor(), 6),
            email->leadingAnchor().constraintEqualToAnchor(notesButton->trailingAnchor(), 6),
            showHide->leadingAnchor().constraintEqualToAnchor(email->trailingAnchor(), 6),
            panel->trailingAnchor().constraintEqualToAnchor(showHide->trailingAnchor(), 8),
            selected->topAnchor().constraintEqualToAnchor(label->bottomAnchor()),
            selected->leadingAnchor().constraintEqualToAnchor(panel->leadingAnchor()),
            panel->trailingAnchor().constraintEqualToAnchor(selected->trailingAnchor()),
            panel->bottomAnchor().constraintEqualToAnchor(selected->bottomAnchor()),
            notes->topAnchor().constraintEqualToAnchor(selected->topAnchor()),
            notes->leadingAnchor().constraintEqualToAnchor(selected->leadingAnchor()),
            notes->trailingAnchor().constraintEqualToAnchor(selected->trailingAnchor()),
            notes->bottomAnchor().constraintEqualToAnchor(selected->bottomAnchor()),
        });
        // The email button goes when mail is not allowed: the notes button then sits beside the widen button.
        auto notesToShowHide = showHide->leadingAnchor().constraintEqualToAnchor(notesButton->trailingAnchor(), 6);
        // With the email button present the gap between notes and widen button is 6 + 40 + 6 = 52,
        // which contradicts the 6 asked for here; the low priority lets this constraint give way.
        // Once the email button is removed nothing opposes it and the gap closes to 6.
        notesToShowHide->setPriority(ui::LayoutPriority(250));
        notesToShowHide->setActive(true);
        for (const auto& button : {showHide, notesButton, email}) {
            ui::LayoutConstraint::activateConstraints({
                button->centerYAnchor().constraintEqualToAnchor(label->centerYAnchor()),
                button->widthAnchor().constraintEqualToConstant(kScreenPanelButtonSide),
                button->heightAnchor().constraintEqualToConstant(kScreenPanelButtonSide),
            });
            button->setTitle("", ui::ControlStateNormal);
        }
        label->setNumberOfLines(2);
        label->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
        label->setTextAlignment(ui::TextAlignment::Left);
        // The outlets are stored here, before the root view is returned, so viewDidLoad can rely
        // on them. The two panel constraints are stored as well, because
        // showHideSelectedItemsAction switches between them.
        if (screen) {
            screen->m_showHideGroupsButton = groupButton;
            screen->m_groupImageView = groupImage;
            screen->m_groupContainerView = groupContainer;
            screen->m_groupContainerViewHeightLayoutConstraint = pickerHeight;
            screen->m_categoriesMenuContainerView = tabs;
            screen->m_arrowImageView = arrow;
            screen->m_recommended = recommended;
            screen->m_selectedItemsView = panel;
            screen->m_shadowImageView = shadow;
            screen->m_selectedItemsLabel = label;
            screen->m_showHideButton = showHide;
            screen->m_addNotesButton = notesButton;
            screen->m_sendEmailButton = email;
            screen->m_selected = selected;
            screen->m_notes = notes;
            screen->m_selectedViewToRecommendedColleViewConstraint = collapsed;
            screen->m_selectedViewToSuperviewConstaint = expanded;
        }
        return {root};
    }
};

// ---- Registration ----

namespace {
const bool kCustomerPersonalRecommendationScreensRegistered = (PrScreen::registerScreens(), true);
}  // namespace

void PrScreen::registerScreens() {
    // The static local makes repeated calls harmless: the lambda runs once, on the first call, and
    // later calls find it done. Both the static initialiser above and
    // newRecommendationViewController call this method.
    static const bool registered = [] {
        ui::Nib::registerNib(kScreenSceneNibName, &CustomerPersonalRecommendationViewControllerNib::build);
        ui::Storyboard::registerViewController(kStoryboardName, kStoryboardIdentifier, [] {
            auto screen = std::make_shared<PrScreen>();
            screen->setNibName(kScreenSceneNibName);
            // postInit runs after make_shared has finished, when shared_from_this can already be
            // used; inside the constructor it would throw.
            screen->postInit();
            return screen;
        });
        PersonalRecommendationCollectionViewCell::registerNib();
        PersonalRecommendationNotesTableViewCell::registerNib();
        PersonalRecommendationHeaderReusableView::registerNib();
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kCustomerPersonalRecommendationScreensRegistered;
}

std::shared_ptr<PrScreen> PrScreen::newRecommendationViewController() {
    // Registering first makes the storyboard lookup below work even if this is called before this
    // file's static initialiser has run. The result can be null, when the storyboard is not found
    // or the controller is of another type, so callers have to check it.
    registerScreens();
    if (GlobalMethods::isIphoneDevice()) {
        // The phone variant is looked up by name; this program has none, so phones get no screen.
        const ns::Class* phone = ns::Class::named(kPhoneClassName);
        return phone ? std::dynamic_pointer_cast<PrScreen>(phone->create()) : nullptr;
    }
    auto storyboard = ui::Storyboard::storyboardWithName(kStoryboardName);
    return storyboard ? std::dynamic_pointer_cast<PrScreen>(
                            storyboard->instantiateViewControllerWithIdentifier(kStoryboardIdentifier))
                      : nullptr;
}

const ns::Class& PrScreen::staticClass() {
    // Creating an object through the class record takes the same route as
    // newRecommendationViewController, with the same split between phone and tablet and the same
    // possible null.
    static const ns::Class cls("CustomerPersonalRecommendationViewController",
                               &ZOVCustomerViewController::staticClass(),
                               [] { return std::static_pointer_cast<ns::Object>(newRecommendationViewController()); });
    return cls;
}
const ns::Class& PrScreen::objectClass() const { return staticClass(); }

PrScreen::CustomerPersonalRecommendationViewController() = default;
PrScreen::~CustomerPersonalRecommendationViewController() = default;

// Works only while a shared_ptr owns the screen; otherwise shared_from_this throws. It must
// therefore not be called from the constructor or the destructor.
std::shared_ptr<PrScreen> PrScreen::self() { return std::static_pointer_cast<PrScreen>(shared_from_this()); }

// ---- Set by the host ----

void PrScreen::setCustomer(const std::shared_ptr<Customer>& customer) {
    ZOVCustomerViewController::setCustomer(customer);
}

void PrScreen::setSelectedClub(const std::string& club) {
    // Setting the same club again changes nothing once its groups are known. If the group list is
    // still empty the lookup is repeated, so groups that reach the cache later are picked up.
    if (club == m_selectedClub && !m_clubGroupsArray.empty()) return;
    m_selectedClub = club;
    m_clubGroupsArray = PrGroupPerClub::getCachedPrGroupPerClubCode(club).value_or(std::vector<std::string>{});
    // The rule for required recommendations belongs to the club's scenario. Both the record and
    // its loaded flag are reset, otherwise custParamRequiredColumn would go on answering with the
    // former club's rule.
    m_custParamRequiredColumn.reset();
    m_requiredColumnLoaded = false;
}

// ---- State ----

std::shared_ptr<PrCategoryLines> PrScreen::selectionOfGroup(const std::string& group) const {
    // Null means that the group has not been shown yet, which is different from a selection with
    // no lines. updateDictionariesForGroupCode loads stored lines only for null, and
    // planGroupWrite leaves such a group alone.
    auto found = m_selectedOrderedItemsPerGroupDictionary.find(group);
    return found == m_selectedOrderedItemsPerGroupDictionary.end() ? nullptr : found->second;
}

std::shared_ptr<PrCategoryLines> PrScreen::shownSelection() const {
    return m_selectedGroup ? selectionOfGroup(*m_selectedGroup) : nullptr;
}

// Counts categories, not lines: three lines in one category and one line in another give 2. No
// group chosen gives 0.
std::int64_t PrScreen::shownCategoriesWithLines() const {
    auto shown = shownSelection();
    if (!shown) return 0;
    std::int64_t count = 0;
    for (const auto& [category, lines] : *shown)
        if (!lines.empty()) ++count;
    return count;
}

// The codes come in tab order. They serve as the reference when category keys are sorted, so that
// the sections of the chosen lines follow the tabs.
std::vector<std::string> PrScreen::categoryCodes() const {
    std::vector<std::string> codes;
    for (const auto& category : m_categoriesArray) codes.push_back(textOf(category->code()));
    return codes;
}

std::vector<std::string> PrScreen::collectionCodes() const {
    std::vector<std::string> codes;
    for (const auto& collection : m_collectionsArray) codes.push_back(textOf(collection->code()));
    return codes;
}

// The active constraint itself is the state; no separate flag exists that could drift away from
// the layout.
bool PrScreen::isPanelExpanded() const {
    return m_selectedViewToSuperviewConstaint && m_selectedViewToSuperviewConstaint->isActive();
}

bool PrScreen::isGroupPickerOpen() const {
    // The constant is set to either 0 or kGroupPickerHeight, so a threshold slightly above 0 tells
    // the two apart without comparing floating-point values for equality.
    return m_groupContainerViewHeightLayoutConstraint && m_groupContainerViewHeightLayoutConstraint->constant() > 5;
}

// Builds the condition that limits the picker to the given groups. The codes A and B'C give:
// pr_group.code in ('A','B''C').
std::string PrScreen::groupPickerWhereString(const std::vector<std::string>& groups) {
    // Each code is a quoted literal: a quote inside a code is doubled, so no code can end the list early.
    std::string list;
    for (const std::string& group : groups) {
        if (!list.empty()) list += ",";
        list += "'" + ns::replacingOccurrences(group, "'", "''", ns::CompareOptions::literal) + "'";
    }
    // Empty parentheses are not standard SQL. A single empty literal keeps the condition well
    // formed and matches no group that has a code.
    if (list.empty()) list = "''";
    return "pr_group.code in (" + list + ")";
}

bool PrScreen::isTopOfNavigation() const {
    auto navigation = navigationController();
    // Compares with the first controller of the stack, so this is true when the screen is the
    // stack's root and false when it was pushed onto another screen.
    return navigation && !navigation->viewControllers().empty() && navigation->viewControllers().front().get() == this;
}

// ---- Life cycle ----

void PrScreen::viewDidLoad() {
    ZOVCustomerViewController::viewDidLoad();
    auto me = self();
    if (GlobalMethods::isIphoneDevice()) {
        // Phones keep only the mail permission: the lists are not shown there.
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
                 selectedItemsView(), categoriesMenuContainerView(), selectedItemsCollectionView(),
                 recommendedItemsCollectionView(), selectedItemsNotesTableView(), arrowImageView(),
                 selectedItemsShadowImageView(), groupImageView(), groupContainerView()})
            if (view) view->removeFromSuperview();
        loadData();
        return;
    }
    for (const auto& list : {recommendedItemsCollectionView(), selectedItemsCollectionView()}) {
        if (!list) continue;
        // Both lists use the same cell class under different identifiers. cellForItemAtIndexPath
        // makes the same choice again when it dequeues, so the two places have to agree.
        const std::string identifier =
            list == recommendedItemsCollectionView() ? kRecommendedCellIdentifier : kSelectedCellIdentifier;
        list->registerCell(identifier, [] {
            return ZOVCollectionViewCell::newFromXibName<PersonalRecommendationCollectionViewCell>(
                PersonalRecommendationCollectionViewCell::kNibName);
        });
        list->registerSupplementaryView(ui::kCollectionElementKindSectionHeader, kHeaderIdentifier, [] {
            return ZOVCollectionReusableView::newFromXibName<PersonalRecommendationHeaderReusableView>(
                PersonalRecommendationHeaderReusableView::kNibName);
        });
        list->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
        list->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
    }
    if (auto notes = selectedItemsNotesTableView()) {
        notes->registerNib(PersonalRecommendationNotesTableViewCell::kNibName, kNotesCellIdentifier);
        notes->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
        notes->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
        // The notes table has the same frame as the list of chosen lines, and alpha decides which
        // of them is seen. It starts hidden; addNotesButtonTapped and showHideSelectedItemsAction
        // later read this alpha as the current mode.
        notes->setAlpha(0);
        notes->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        setMainScrollView(notes);
    }
    if (m_selectedViewToSuperviewConstaint) m_selectedViewToSuperviewConstaint->setActive(false);
    if (auto panel = selectedItemsView()) panel->setClipsToBounds(true);
    if (auto label = selectedItemsLabel()) label->setNumberOfLines(2);

    // The button actions hold the screen weakly and do nothing once it is gone. A strong capture
    // would let the screen's own buttons keep it alive.
    std::weak_ptr<PrScreen> weak = me;
    const auto target = [&](const std::shared_ptr<ZOVButton>& button, void (PrScreen::*action)()) {
        if (!button) return;
        button->addTarget(
            me,
            [weak, action](ui::Control&, ui::Event*) {
                if (auto screen = weak.lock()) (screen.get()->*action)();
            },
            ui::ControlEventTouchUpInside);
    };
    target(showHideGroupsButton(), &PrScreen::didShowHideGroupsButtonTapped);
    target(showHideButton(), &PrScreen::showHideSelectedItemsAction);
    target(addNotesButton(), &PrScreen::addNotesButtonTapped);
    target(sendEmailButton(), &PrScreen::didSendEmailButtonTapped);

    // A club without groups has nothing to choose: no tabs are built, loadData stops before the
    // groups, and checkAndApplyBlockedView later covers the screen with a message.
    if (m_clubGroupsArray.empty()) {
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
                 showHideGroupsButton(), groupImageView(), groupContainerView()})
            if (view) view->removeFromSuperview();
    } else {
        if (auto container = categoriesMenuContainerView()) {
            // The tab row is made only for a club with groups and when the container exists, so
            // m_topMenuScrollView can stay null. The methods that use it test for that.
            m_topMenuScrollView = SegmentedButtonsScrollView::newFromXib();
            if (m_topMenuScrollView) {
                if (auto row = m_topMenuScrollView->segmentedButtonsView()) {
                    row->setDelegate(std::static_pointer_cast<SegmentedButtonsViewDelegate>(me));
                    row->setMinSegmentWidth(kScreenMinSegmentWidth);
                    row->setMaxSegmentWidth(kScreenMaxSegmentWidth);
                }
                UIViewConstraints::addSubview(container, m_topMenuScrollView,
                                              ns::Value{{"top", 0}, {"leading", 0}, {"trailing", 0}, {"bottom", 0}});
            }
        }
        // One group leaves no choice to make, so the bar goes and loadData selects that group
        // itself.
        if (m_clubGroupsArray.size() == 1) {
            for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
                     showHideGroupsButton(), groupImageView(), groupContainerView()})
                if (view) view->removeFromSuperview();
        } else if (auto button = showHideGroupsButton()) {
            UIButtonAdditions::drawImageViewOnRight(button);
            if (auto title = button->titleLabel()) {
                title->setNumberOfLines(2);
                title->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
            }
        }
    }
    // The screen brings its own Cancel and Save when it is the root of its navigation or when no
    // host listens for changes. Save starts disabled; enableUpdateAction turns it on after a
    // change if there is no host to tell.
    if (isTopOfNavigation() || !m_updateDelegate.lock()) {
        zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
        zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kSave);
        zovNavigationItem()->rightBarButtonEnable(false);
        zovNavigationItem()->applyNavigationTitle("menuLabelCustomerPR");
    }
    // This has to follow the setup of lists and tabs: it may select a group at once, which fills
    // the tab row and reloads the lists.
    loadData();
    // The permission is known only after loadData. Removing the button also removes its
    // constraints, which lets the notes button move next to the widen button.
    if (!m_isEmailAllowed)
        if (auto email = sendEmailButton()) email->removeFromSuperview();
    if (m_selectedGroup) {
        updateGroupButtonTitle();
    } else if (m_clubGroupsArray.size() > 1) {
        // With several groups and none chosen the picker opens by itself after a delay. The
        // conditions are tested again when the delay is over, because the user may have chosen a
        // group or opened the picker meanwhile, and the screen may be gone.
        ns::dispatchAfter(kGroupPickerDelay, ns::mainQueue(), [weak] {
            auto screen = weak.lock();
            if (screen && !screen->m_selectedGroup && !screen->isGroupPickerOpen())
                screen->didShowHideGroupsButtonTapped();
        });
    }
    shouldActivateSelectedViewButtons();
}

void PrScreen::loadData() {
    auto owner = customer();
    // Mail stays forbidden unless a case below allows it: without a customer, for a new customer,
    // and when the club names a scenario that the cache does not know.
    m_isEmailAllowed = false;
    if (owner && !m_isNewCustomer) {
        auto club = Club::cachedClubWithCode(m_selectedClub);
        const std::string scenarioCode = club ? textOf(club->cust_param_scenario()) : std::string();
        if (ns::isBlank(scenarioCode)) {
            // A club without scenario mails recommendations whatever the customer's consent says.
            m_isEmailAllowed = true;
        } else if (auto scenario = CustParamScenario::cachedScenarioWithCode(scenarioCode)) {
            // With a scenario both sides must agree: the scenario has to allow recommendation
            // mails and the customer has to be able to receive them.
            m_isEmailAllowed = scenario->send_email_pr().boolValue() && owner->canSendEmail();
        }
    }
    // Headers are read once. A repeated call refreshes only the mail permission; reading again
    // would replace headers that the screen has been working on. The flag is set only after this
    // test, so a call made while the club has no groups does not use up the one load.
    if (GlobalMethods::isIphoneDevice() || m_clubGroupsArray.empty() || m_dataLoaded) return;
    m_dataLoaded = true;
    std::optional<std::string> chosen;
    if (owner && !m_isNewCustomer) {
        for (const auto& header :
             PrTranMaster::fetchPrTranMasterWithDetailCountForCustomerCode(textOf(owner->code()), std::string())) {
            const std::string group = textOf(header->pr_group());
            m_prTranMasterDictionary[group] = header;
            // The first header, in fetch order, with a detail count other than 0 decides the
            // opening group. Counts of 0, 3 and 1 for groups A, B and C open B. The other headers
            // are still kept, since each may be needed for its group later.
            if (!chosen && !header->detailCount().isNull() && header->detailCount().integerValue() != 0) chosen = group;
        }
    }
    // Without stored lines a sole group is selected anyway. With several groups nothing is
    // selected here and viewDidLoad arranges for the picker.
    if (!chosen && m_clubGroupsArray.size() == 1) chosen = m_clubGroupsArray.front();
    if (chosen) setSelectedGroup(*chosen);
}

void PrScreen::viewWillAppear(bool animated) {
    ZOVCustomerViewController::viewWillAppear(animated);
    checkAndApplyBlockedView();
}

void PrScreen::checkAndApplyBlockedView() {
    // Two causes block the screen: a club without groups, or a customer term that does not allow
    // this module for the customer. A missing customer or a missing term does not block.
    bool blocked = m_clubGroupsArray.empty();
    auto owner = customer();
    if (!blocked && owner)
        if (auto term = owner->getCustomerTerm()) blocked = !term->shouldAllowModulePRForCustomer(*owner);
    auto root = view();
    // m_blurView doubles as the state, so this can run at each appearance: a screen that is
    // already blocked is not covered twice, and one that is free is not unblocked again.
    if (blocked && !m_blurView) {
        root->setUserInteractionEnabled(false);
        // What lies under the message is of no use while the screen is blocked: only the message shows.
        for (const auto& content : root->subviews()) content->setHidden(true);
        // The blur view is added after the loop that hides the root's children; added earlier, it
        // would be hidden along with them and the message would not be seen.
        m_blurView = UIViewBlurHelper::applyBlurImageView(root);
        m_blockedLabel = ui::View::create<ZOVLabel>();
        m_blockedLabel->setTextAlignment(ui::TextAlignment::Center);
        m_blockedLabel->setNumberOfLines(0);
        UIViewTheme::applyThemeFontStyle(m_blockedLabel, 5, 4);
        if (m_blurView)
            UIViewConstraints::addSubview(m_blurView, m_blockedLabel,
                                          ns::Value{{"top", 20}, {"leading", 20}, {"trailing", 20}, {"bottom", 20}});
        // The message names the cause. Missing groups are tested first, as above, where the term
        // is not even asked if there are no groups.
        m_blockedLabel->applyTranslationKey(m_clubGroupsArray.empty() ? "labelMessageNoParameterization"
                                                                      : "labelPersonalRecommendationDeclinedGDPR");
    } else if (!blocked && m_blurView) {
        // The blur goes first, then the root's children are shown and touches allowed again.
        // Resetting m_blurView lets a later call block the screen anew.
        UIViewBlurHelper::dismissBlurImageView(root);
        for (const auto& content : root->subviews()) content->setHidden(false);
        m_blurView.reset();
        m_blockedLabel.reset();
        root->setUserInteractionEnabled(true);
    }
}

// ---- Groups and dictionaries ----

void PrScreen::setSelectedGroup(const std::string& group) {
    // Stored before the dictionaries are rebuilt, because the refresh of buttons and lists during
    // that rebuild already asks for the selection of the shown group.
    m_selectedGroup = group;
    // A group without a stored header gets a new one with default values, so that its lines have a
    // header to be saved under. It must exist before the next step, which looks at isNew() to
    // decide whether there are stored lines to read.
    if (!m_prTranMasterDictionary.count(group)) {
        auto header = std::make_shared<PrTranMaster>();
        header->initWithDefaultValues();
        if (auto owner = customer()) header->setCustomer(owner->code());
        header->setPr_group(ns::Value(group));
        m_prTranMasterDictionary[group] = header;
    }
    updateDictionariesForGroupCode(group);
    if (m_topMenuScrollView)
        if (auto row = m_topMenuScrollView->segmentedButtonsView()) row->setSelectedSegment(0);
    // Selects the first tab's category and reloads the products. The categories and offers of the
    // new group have to be in place by now, because the tab index is looked up in them.
    setSelectedCategoryAndReloadCollection(0);
}

PrItem::Items PrScreen::getPrItemsForCurrentLanguageWithCodes(const std::vector<std::string>& codes) {
    const std::string selected = textOf(SettingsBundle::languageSelection());
    // The product cache serves the application's own language. If the screen is set to another
    // language the products are fetched for that language instead.
    if (currentLanguage().empty() || currentLanguage() == selected)
        return PrItem::getCachedPrItemsWithCodes(codes).value_or(PrItem::Items{});
    return PrItem::fetchActivePrItemsForCodes(codes, currentLanguage());
}

// Rebuilds the offers of a group and matches its chosen lines with their products. It runs when a
// group is chosen and again when the language changes, so lines the user has already picked must
// survive it.
void PrScreen::updateDictionariesForGroupCode(const std::string& group) {
    const std::string language =
        currentLanguage().empty() ? textOf(SettingsBundle::languageSelection()) : currentLanguage();
    m_categoriesArray =
        PrCategory::fetchPrCategoriesForPrGroup(group, language).value_or(std::vector<std::shared_ptr<PrCategory>>{});
    std::shared_ptr<PrCategoryLines> made;
    PrTranDetail::Lines pending;
    // A group shown before keeps its lines in memory, unsaved changes included. They are only
    // matched again with the new product objects; reading them from the database here would lose
    // the user's changes.
    if (auto shownBefore = selectionOfGroup(group)) {
        pending = PrGroupSelection(shownBefore).allLines();
    } else {
        // First showing: stored lines are read only for a header that already exists in the
        // database. A new header starts with an empty selection, and that empty selection is still
        // recorded as shown.
        if (auto header = m_prTranMasterDictionary[group]; header && !header->isNew())
            pending = PrTranDetail::fetchCustomerActivePrTranDetailForPrTranMaster(*header);
        made = std::make_shared<PrCategoryLines>();
    }
    // Offers are held for one group at a time, unlike the selections, so those of the previous
    // group are dropped.
    m_recommendedItemsOrderedDictionary.removeAllObjects();
    std::vector<std::string> titles;
    for (const auto& category : m_categoriesArray) {
        const std::string code = textOf(category->code());
        // The title is added before the test for related products. Each category thus has a tab,
        // and a tab's index is also its index in m_categoriesArray.
        titles.push_back(textOf(category->descr()));
        const std::vector<std::string> codes =
            PrRelPerItem::getCachedPrRelPerItemForPrGroupCode(group, code).value_or(std::vector<std::string>{});
        if (codes.empty()) continue;
        PrItem::Items items = getPrItemsForCurrentLanguageWithCodes(codes);
        PrTranDetail::Lines lines;
        // Lines of this category are moved out of pending while it is walked; erase returns the
        // next position, so the iterator moves on by hand only for lines of other categories.
        for (auto line = pending.begin(); line != pending.end();) {
            if (textOf((*line)->pr_categ()) != code) {
                ++line;
                continue;
            }
            const std::string item = textOf((*line)->item());
            auto found = std::find_if(items.begin(), items.end(),
                                      [&](const std::shared_ptr<PrItem>& p) { return p && textOf(p->item()) == item; });
            // A line whose product is no longer related keeps no product: it is shown, and removing it puts
            // nothing back.
            (*line)->setPrItem(found == items.end() ? nullptr : *found);
            // A chosen product is taken off the offers, so it cannot be picked twice: with
            // products P1, P2 and P3 and a line for P2, only P1 and P3 stay on offer. A second
            // line for P2 would find no product any more, so removing both lines puts P2 back
            // once.
            if (found != items.end()) items.erase(found);
            lines.push_back(*line);
            line = pending.erase(line);
        }
        // made is null for a group shown before. Its selection already holds these same line
        // objects in the right order, so only their products were renewed.
        if (!lines.empty() && made) made->setObject(lines, code);
        // Groups the remaining products by collection. The keys are put in order only when the
        // category is shown, in setSelectedCategoryAndReloadCollection.
        auto collections = std::make_shared<PrCollectionItems>();
        for (const auto& item : items) {
            if (!item) continue;
            (*collections)[collectionOf(*item)].push_back(item);
        }
        m_recommendedItemsOrderedDictionary.setObject(collections, code);
    }
    // The selection is stored only when newly made. From here on the group counts as shown, and a
    // save will plan its lines.
    if (made) m_selectedOrderedItemsPerGroupDictionary[group] = made;
    // The collections do not depend on the group and are read once; didLanguageUpdated empties the
    // array to have them read again. The no-collection entry goes in first because the array's
    // order is the order of the sections.
    if (m_collectionsArray.empty()) {
        auto none = std::make_shared<PrCollection>();
        none->setCode(ns::Value(std::string(kScreenNoCollection)));
        none->setSort(ns::Value(0));
        m_collectionsArray.push_back(none);
        for (const auto& collection :
             PrCollection::fetchOrderedPrCollectionsForLanguage(language).value_or(PrCollection::Collections{}))
            m_collectionsArray.push_back(collection);
    }
    shouldActivateSelectedViewButtons();
    loadTopMenuWithArray(titles);
    reloadLists();
}

void PrScreen::setSelectedCategoryAndReloadCollection(std::uint64_t index) {
    // The tab's category by its code: a category without related products has its tab but no entry.
    if (index >= m_categoriesArray.size()) {
        // Happens when the group has no categories at all, since index 0 is then already out of
        // range. The products list becomes empty.
        m_selectedCategory.reset();
        m_selectedCategoryCollectionsOrderedDictionary.reset();
    } else {
        m_selectedCategory = textOf(m_categoriesArray[index]->code());
        auto* entry = m_recommendedItemsOrderedDictionary.find(*m_selectedCategory);
        // This is the same object as the dictionary's entry, not a copy. Picking or putting back a
        // product through either one is seen through the other.
        m_selectedCategoryCollectionsOrderedDictionary = entry ? *entry : nullptr;
        if (m_selectedCategoryCollectionsOrderedDictionary)
            m_selectedCategoryCollectionsOrderedDictionary->sortKeysByReference(collectionCodes());
    }
    if (auto list = recommendedItemsCollectionView()) list->reloadData();
}

// Turns an offered product into a chosen line and takes it off the offers. Index paths that do not
// fit the current data are ignored.
void PrScreen::selectRecommendedItemAtIndexPath(ns::IndexPath indexPath) {
    auto shown = shownSelection();
    auto collections = m_selectedCategoryCollectionsOrderedDictionary;
    if (!shown || !collections || !m_selectedCategory) return;
    // A negative index becomes a very large unsigned value here, so the range test below catches
    // it too.
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.item());
    if (section >= collections->count() || row >= collections->valueAtIndex(section).size()) return;
    auto& items = collections->valueAtIndex(section);
    std::shared_ptr<PrItem> item = items[row];
    // The line starts from default values and takes the category of the open tab and the product's
    // code and daily use. It also keeps the product object itself, which
    // removeSelectedItemAtIndexPath needs to put it back.
    auto line = std::make_shared<PrTranDetail>();
    line->initWithDefaultValues();
    line->setPr_categ(ns::Value(*m_selectedCategory));
    line->setItem(item->item());
    line->setPrItem(item);
    line->setUsed_daily(item->used_daily());
    // The first line of a category adds its key and sorts the keys into tab order. With tabs A, B
    // and C and lines in A and C, a pick in B gives the sections A, B, C and not A, C, B.
    if (!shown->contains(*m_selectedCategory)) {
        shown->setObject({}, *m_selectedCategory);
        shown->sortKeysByReference(categoryCodes());
    }
    shown->at(*m_selectedCategory).push_back(line);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(row));
    // An emptied collection is removed so that no header is left without products. This ends the
    // life of the items reference, which must not be used after this point.
    if (items.empty()) collections->removeObjectAtIndex(section);
    afterSelectionChange();
}

// The reverse of selectRecommendedItemAtIndexPath: drops the line and offers its product again, in
// the line's own category, which need not be the category of the open tab.
void PrScreen::removeSelectedItemAtIndexPath(ns::IndexPath indexPath) {
    auto shown = shownSelection();
    if (!shown) return;
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.item());
    if (section >= shown->count() || row >= shown->valueAtIndex(section).size()) return;
    auto& lines = shown->valueAtIndex(section);
    // Copied before the erase below; the shared pointer keeps the line alive while its product is
    // put back.
    std::shared_ptr<PrTranDetail> line = lines[row];
    if (std::shared_ptr<PrItem> item = line->prItem()) {
        const std::string category = textOf(line->pr_categ());
        const std::string collection = collectionOf(*item);
        auto* entry = m_recommendedItemsOrderedDictionary.find(category);
        // A category can be without an entry. One is then created and sorted in, and if its tab is
        // open the shown collections must point to the new entry, or the returned product would
        // not appear in the list.
        if (!entry || !*entry) {
            m_recommendedItemsOrderedDictionary.setObject(std::make_shared<PrCollectionItems>(), category);
            m_recommendedItemsOrderedDictionary.sortKeysByReference(categoryCodes());
            entry = m_recommendedItemsOrderedDictionary.find(category);
            if (m_selectedCategory == category) m_selectedCategoryCollectionsOrderedDictionary = *entry;
        }
        auto collections = *entry;
        // The collection's key may have been removed when its last product was picked. Sorting is
        // needed at once only for the open category; another one is sorted when its tab is opened.
        if (!collections->contains(collection)) {
            collections->setObject({}, collection);
            if (m_selectedCategory == category) collections->sortKeysByReference(collectionCodes());
        }
        // The product goes to the end of its collection, not to its former place. A rebuild of the
        // dictionaries restores the order in which the products were read.
        collections->at(collection).push_back(item);
    }
    // A line without a related product is simply dropped: there is nothing to offer again.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(row));
    // Emptied categories lose their key, so the list shows no header without lines. The lines
    // reference is no longer valid afterwards.
    if (lines.empty()) shown->removeObjectAtIndex(section);
    afterSelectionChange();
}

void PrScreen::afterSelectionChange() {
    // The common end of picking and removing. The buttons depend on whether lines are left, the
    // lists read the changed structures, and the host or the Save button learns of the change.
    shouldActivateSelectedViewButtons();
    reloadLists();
    enableUpdateAction();
    // For a new customer the number of categories with lines is put on the customer record at each
    // change, before anything has been saved.
    if (m_isNewCustomer)
        if (auto owner = customer()) owner->setCustomerPrCount(ns::Value(shownCategoriesWithLines()));
}

void PrScreen::reloadLists() {
    for (const auto& list : {selectedItemsCollectionView(), recommendedItemsCollectionView()})
        if (list) list->reloadData();
    if (auto notes = selectedItemsNotesTableView()) notes->reloadData();
}

void PrScreen::enableUpdateAction() {
    if (auto host = m_updateDelegate.lock()) {
        // A host takes over the handling of Save; the screen's own navigation button is used only
        // when there is none.
        host->editDelegateUpdateEnableUpdateAction(this, true);
        return;
    }
    zovNavigationItem()->rightBarButtonEnable(true);
}

// ---- The update protocol ----

std::shared_ptr<CustParamRequiredColumn> PrScreen::custParamRequiredColumn() {
    // The rule is looked up once per club. Without a club the flag stays unset, so the lookup
    // still happens once a club has been given.
    if (m_requiredColumnLoaded || m_selectedClub.empty()) return m_custParamRequiredColumn;
    m_requiredColumnLoaded = true;
    auto club = Club::cachedClubWithCode(m_selectedClub);
    auto scenario = club ? CustParamScenario::cachedScenarioWithCode(textOf(club->cust_param_scenario())) : nullptr;
    if (scenario && scenario->check_required().boolValue())
        m_custParamRequiredColumn = CustParamRequiredColumn::cachedCustParamRequiredColumnForScenario(
            textOf(scenario->code()), std::string(kRequiredColumnSource));
    // If no rule applies an empty record stands in for it, so callers normally get an object and
    // only the logic type tells whether there is something to check. Null is returned only while
    // no club is set.
    if (!m_custParamRequiredColumn) m_custParamRequiredColumn = std::make_shared<CustParamRequiredColumn>();
    return m_custParamRequiredColumn;
}

bool PrScreen::shouldContinueWithUpdate() {
    // The rule concerns new customers only. For them a missing rule or a blank logic type lets the
    // update go on; with a rule, no chosen line in the shown group stops it, and otherwise the
    // logic type decides.
    if (!m_isNewCustomer) return true;
    auto rule = custParamRequiredColumn();
    if (!rule || ns::isBlank(textOf(rule->logictype()))) return true;
    if (shownCategoriesWithLines() == 0) return false;
    return CustParamRequiredColumn::evaluateLogicType(rule->logictype());
}

ns::Value PrScreen::selectedPrGroupsArray() {
    // Holds each group with a header, including those loaded from the database but not opened on
    // this screen.
    ns::Array groups;
    for (const auto& [group, header] : m_prTranMasterDictionary) groups.push_back(ns::Value(group));
    return ns::Value(groups);
}

ns::Value PrScreen::selectedOrderedItemsPerGroupDictionary() {
    // Holds only groups that have been shown, so it can have fewer groups than
    // selectedPrGroupsArray.
    ns::Dictionary chosen;
    for (const auto& [group, categories] : m_selectedOrderedItemsPerGroupDictionary)
        chosen.emplace(ns::Value(group), ns::Value(std::make_shared<PrGroupSelection>(categories)));
    return ns::Value(chosen);
}

bool PrScreen::shouldContinueWithEmail() { return shownCategoriesWithLines() > 0; }

// Saves in four steps: copy the records, plan what each group writes, write the plans in one
// transaction, then report through finishSave. The result is 0 if there was nothing to write,
// otherwise kCommitWritten or kCommitFailed.
std::int64_t PrScreen::shouldSavePersonalRecommendationsForCustomer() {
    checkAndHideKeyboard();
    if (m_prTranMasterDictionary.empty()) return 0;
    auto owner = customer();

    // Every record a commit may change, as it is now: a failed save puts them all back, so that the next try
    // starts from what is stored.
    std::vector<KeptRecord> kept;
    for (const auto& [group, header] : m_prTranMasterDictionary) {
        // The copy is taken before the loop further down sets the customer's code in the header,
        // so that a restore undoes that as well.
        kept.push_back({header, AppRecordCache::detachedCopy(*header)});
        if (auto selection = selectionOfGroup(group))
            for (const auto& line : PrGroupSelection(selection).allLines())
                kept.push_back({line, AppRecordCache::detachedCopy(*line)});
    }
    // Writes the values back into the live objects instead of replacing them, since the
    // dictionaries and list cells refer to those objects. The saved mark is set after the values,
    // from the copy.
    const auto restore = [&kept] {
        for (const KeptRecord& k : kept) {
            k.record->copyFromModel(k.before.get(), {}, true);
            k.record->setSaved(k.before->saved());
        }
    };

    // What each group writes is worked out first: those reads take connections of their own, which would wait
    // while the one connection of the writes holds the database.
    std::vector<GroupWrite> writes;
    try {
        for (const auto& [group, header] : m_prTranMasterDictionary) {
            if (!header) continue;
            // The code is set again at each save, so a code the customer received after the header
            // was made is the one that gets stored.
            if (owner) header->setCustomer(owner->code());
            // Groups never shown and groups without changes to write give no plan and take no part
            // in the transaction.
            if (auto planned = planGroupWrite(*header, selectionOfGroup(group))) writes.push_back(*planned);
        }
    } catch (const std::exception& failure) {
        restore();
        AppNeighbours::alerts()->showAlert(kScreenAlertWithSupportMail, "errorOnDatabase", failure.what());
        return finishSave(PrTranMaster::kCommitFailed);
    }
    // With nothing planned no connection is taken and no notification is sent.
    if (writes.empty()) return finishSave(0);

    ns::Error error;
    auto& pool = AppDBConnection::sharedDBConnection();
    std::shared_ptr<NEBDbConnection> connection = pool.connectionWithError(&error);
    if (!connection) {
        AppNeighbours::alerts()->showAlert(kScreenAlertWithSupportMail, "errorOnDatabase", error.domain);
        return finishSave(PrTranMaster::kCommitFailed);
    }
    std::int64_t status = PrTranMaster::kCommitWritten;
    // Remembers whether the transaction was opened. If beginTransaction itself throws there is
    // nothing to roll back.
    bool began = false;
    try {
        connection->beginTransaction();
        began = true;
        // The plans share one connection and one transaction. An exception from a later group also
        // undoes what earlier groups have written.
        for (const GroupWrite& write : writes) write.header->writeCommitPlan(write.plan, *connection);
        connection->commitTransaction();
    } catch (const std::exception& failure) {
        // One group failing writes no group: the transaction goes, and every record is as it was stored.
        if (began) {
            // An error of the rollback itself is swallowed, so that the restore, the alert and the
            // return of the connection below still take place.
            try {
                connection->rollbackTransaction();
            } catch (const std::exception&) {
            }
        }
        restore();
        AppNeighbours::alerts()->showAlert(kScreenAlertWithSupportMail, "errorOnDatabase", failure.what());
        status = PrTranMaster::kCommitFailed;
    }
    // Standard exceptions are caught above, so both the written and the failed case come through
    // here and the connection goes back to the pool.
    pool.closeConnection(connection);

    return finishSave(status);
}

std::int64_t PrScreen::finishSave(std::int64_t status) {
    // Status 0 leaves things as they are. For another status the count held on the customer is
    // cleared, as it may no longer match, and a notification with the shown group's header is sent
    // if a group is chosen.
    if (status != 0) {
        if (auto owner = customer()) owner->setCustomerPrCount(ns::Value::null());
        if (m_selectedGroup)
            if (auto found = m_prTranMasterDictionary.find(*m_selectedGroup); found != m_prTranMasterDictionary.end())
                sendUpdateNotification(kUpdateNotification, found->second, nullptr);
    }
    return status;
}

std::optional<PrScreen::GroupWrite> PrScreen::planGroupWrite(PrTranMaster& header,
                                                             const std::shared_ptr<PrCategoryLines>& selection) {
    // A group that was never shown has no choice to write.
    if (!selection) return std::nullopt;
    // The lambda gives the planner the chosen lines of a category, or null if the category has
    // none. It captures the selection by reference and so must not outlive this call.
    auto plan = header.planCommitWithChosenLines([&selection](const std::string& category) {
        return selection->find(category);
    });
    if (!plan) return std::nullopt;
    // The header is held by shared pointer next to its plan, which keeps it alive until
    // writeCommitPlan runs in the transaction.
    return GroupWrite{std::static_pointer_cast<PrTranMaster>(header.shared_from_this()), std::move(*plan)};
}

void PrScreen::didSendEmailButtonTapped() {
    checkAndHideKeyboard();
    auto shown = shownSelection();
    ns::Array ordered;
    // Passes the group's categories in tab order, including those without lines; the lines
    // themselves travel separately under "categories".
    for (const auto& category : m_categoriesArray) ordered.push_back(ns::Value(category));
    ns::Dictionary info;
    info.emplace(ns::Value("categories"),
                 shown ? PrGroupSelection(shown).plainDictionary() : ns::Value(ns::Dictionary{}));
    info.emplace(ns::Value("orderedCategories"), ns::Value(ordered));
    info.emplace(ns::Value("customer"), ns::Value(customer()));
    // The screen is passed along only while it is visible; otherwise the call gets null in its
    // place.
    SendEmailToCustomer::sendEmailWithInfoDictionary(ns::Value(info), isViewControllerVisible() ? self() : nullptr);
}

void PrScreen::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    // Only a save that was written closes the screen. After a failure it stays open, so the user
    // can try again.
    if (shouldSavePersonalRecommendationsForCustomer() != PrTranMaster::kCommitWritten) return;
    if (auto container = topContainerViewController())
        container->dismissWithReturnedObject(nullptr);
    else
        didCancelButtonTapped(nullptr);
}

// ---- Panels ----

void PrScreen::shouldActivateSelectedViewButtons() {
    const bool any = shownCategoriesWithLines() > 0;
    if (auto email = sendEmailButton()) email->setEnabled(any);
    if (auto notes = addNotesButton()) notes->setEnabled(any);
    // The widen button also stays enabled while the panel is wide. Otherwise removing the last
    // line would leave no way to narrow the panel again.
    if (auto showHide = showHideButton()) showHide->setEnabled(any || isPanelExpanded());
}

void PrScreen::updateGroupButtonTitle() {
    auto button = showHideGroupsButton();
    if (!button) return;
    // Falls back to the translated "select group" text both when no group is chosen and when the
    // chosen group is not in the cache.
    if (m_selectedGroup) {
        if (auto group = PrGroup::getCachedPrGroupWithCode(*m_selectedGroup)) {
            button->setTitle(textOf(group->descr()), ui::ControlStateNormal);
            return;
        }
    }
    button->setTitle(
        NSStringTranslationAdditions::getLanguageTranslationForLanguage("buttonSelectGroup", currentLanguage()),
        ui::ControlStateNormal);
}

void PrScreen::openGroupPicker() {
    // The picker is built at its first opening and then kept; later openings only change the
    // container's height.
    if (m_modelDataPickerVC) return;
    auto picker = ZOVViewController::newFromXib<ModelDataPickerCollectionViewController>();
    if (!picker) return;
    auto configuration = ModelDataPicker::initWithPickerClassName(ns::Class::named("PrGroup"), std::nullopt);
    configuration->setWhereString(groupPickerWhereString(m_clubGroupsArray));
    picker->setModelDataPicker(configuration);
    picker->setModelDataPickerDelegate(std::static_pointer_cast<ModelDataPickerViewControllerDelegate>(self()));
    picker->setSearchViewType(0);
    m_modelDataPickerVC = picker;
    if (auto container = groupContainerView()) {
        // The picker gets its full height although the container is still 0 high at the first
        // opening, so its grid is laid out for the final size and not for a closed container.
        picker->view()->setFrame(ui::Rect(0, 0, view()->bounds().size.width, kGroupPickerHeight));
        setChildViewController(picker, container);
    }
}

void PrScreen::didShowHideGroupsButtonTapped() {
    if (!m_groupContainerViewHeightLayoutConstraint) return;
    double angle = 0;
    // This is the state before the tap: true means that the tap is about to close the picker. The
    // animation below uses it in the same sense.
    const bool open = isGroupPickerOpen();
    if (open) {
        // The user must choose a group first.
        if (!m_selectedGroup) return;
        m_groupContainerViewHeightLayoutConstraint->setConstant(0);
    } else {
        openGroupPicker();
        m_groupContainerViewHeightLayoutConstraint->setConstant(kGroupPickerHeight);
        // Half a turn for the arrow while the picker is open; closing animates it back to 0.
        angle = M_PI;
    }
    std::weak_ptr<PrScreen> weak = self();
    ui::View::animate(kGroupPickerDuration, [weak, angle, open] {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto button = screen->showHideGroupsButton())
            if (auto image = button->imageView()) image->setTransform(ui::AffineTransform::rotation(angle));
        // The height constraint was changed before the animation. Laying out inside the block is
        // what makes the new height move gradually and not jump.
        screen->view()->layoutIfNeeded();
        if (!open && screen->m_modelDataPickerVC)
            if (auto grid = screen->m_modelDataPickerVC->modelDataCollectionView()) grid->layoutIfNeeded();
        // The panel's lists are blurred, its bar not: a caption under the blur would only be hard to read.
        for (const auto& covered : std::initializer_list<std::shared_ptr<ui::View>>{
                 screen->recommendedItemsCollectionView(), screen->categoriesMenuContainerView(),
                 screen->selectedItemsCollectionView(), screen->selectedItemsNotesTableView()}) {
            if (!covered) continue;
            // Closing removes the blur and opening adds it, so the two have to alternate. The
            // early return for a picker that may not close yet keeps them paired.
            if (open)
                UIViewBlurHelper::dismissBlurImageView(covered);
            else
                UIViewBlurHelper::applyBlurImageView(covered);
        }
    });
}

void PrScreen::showHideSelectedItemsAction() {
    // When the wide panel shows the notes, it goes back to the list of lines before it narrows.
    // addNotesButtonTapped calls this method only for a narrow panel, so the two do not call each
    // other endlessly.
    if (isPanelExpanded())
        if (auto notes = selectedItemsNotesTableView(); notes && notes->alpha() > 0.5) addNotesButtonTapped();
    const bool expand = !isPanelExpanded();
    // Both constraints are switched off before one is switched on. Activating the new one first
    // would leave two required positions for the same edge for a moment.
    m_selectedViewToRecommendedColleViewConstraint->setActive(false);
    m_selectedViewToSuperviewConstaint->setActive(false);
    (expand ? m_selectedViewToSuperviewConstaint : m_selectedViewToRecommendedColleViewConstraint)->setActive(true);
    std::weak_ptr<PrScreen> weak = self();
    ui::View::animate(
        kPanelDuration,
        [weak] {
            auto screen = weak.lock();
            if (!screen) return;
            screen->view()->layoutIfNeeded();
            // The selected state stands for the wide panel and swaps the maximise image for the
            // minimise image set in applySkin.
            if (auto button = screen->showHideButton()) button->setSelected(!button->isSelected());
        },
        [weak](bool) {
            auto screen = weak.lock();
            if (!screen) return;
            // The cell sizes of the chosen lines depend on the panel's width and state, so the
            // layouts are computed again once the animation has reached the final width.
            screen->invalidateLists();
            auto showHide = screen->showHideButton();
            auto notes = screen->addNotesButton();
            // If the panel was narrowed with no lines left, the widen button may still be enabled
            // from the wide state; this checks the buttons again.
            if (showHide && showHide->isEnabled() && !(notes && notes->isEnabled()))
                screen->shouldActivateSelectedViewButtons();
        });
    shouldActivateSelectedViewButtons();
}

void PrScreen::addNotesButtonTapped() {
    // Notes are shown only in the wide panel, so a narrow one is widened first. The switch below
    // then runs in the same tap.
    if (!isPanelExpanded()) showHideSelectedItemsAction();
    auto notes = selectedItemsNotesTableView();
    auto selected = selectedItemsCollectionView();
    if (!notes || !selected) return;
    // Read before the animation starts, because the block changes the alpha values on which this
    // decision rests.
    const bool showing = notes->alpha() > 0.5;
    std::weak_ptr<PrScreen> weak = self();
    ui::View::animate(kPanelDuration, [weak, showing] {
        auto screen = weak.lock();
        if (!screen) return;
        auto notes = screen->selectedItemsNotesTableView();
        auto selected = screen->selectedItemsCollectionView();
        if (!notes || !selected) return;
        // The keyboard is closed before the notes disappear, so that no hidden text field keeps
        // the focus.
        if (showing) screen->checkAndHideKeyboard();
        notes->setAlpha(showing ? 0 : 1);
        selected->setAlpha(showing ? 1 : 0);
        if (!showing) notes->reloadData();
    });
}

// Sizes come from the lists' bounds, the orientation and the panel state, and a flow layout keeps
// what it has computed. Without this call the cells would keep their old sizes after a rotation or
// a panel change.
void PrScreen::invalidateLists() {
    for (const auto& list : {selectedItemsCollectionView(), recommendedItemsCollectionView()}) {
        if (!list) continue;
        if (auto layout = list->collectionViewLayout()) layout->invalidateLayout();
        list->layoutIfNeeded();
    }
}

void PrScreen::loadTopMenuWithArray(const std::vector<std::string>& titles) {
    if (!m_topMenuScrollView) return;
    auto row = m_topMenuScrollView->segmentedButtonsView();
    if (!row) return;
    // The number of segments is set before the titles because each title is addressed by its
    // segment index. The scroll area is measured last, when the titles are in place.
    row->setSegments(titles.size());
    for (std::uint64_t segment = 0; segment < titles.size(); ++segment)
        row->applyTranslationKey(titles[segment], segment);
    m_topMenuScrollView->refreshScrollViewContentSize();
}

// ---- Callbacks ----

void PrScreen::didPersonalRecommendationCollectionViewCellChangedButtons(PersonalRecommendationCollectionViewCell&) {
    enableUpdateAction();
}

void PrScreen::personalRecommendationNotesTableViewCellDidBeginEditing(PersonalRecommendationNotesTableViewCell& cell,
                                                                       ZOVTextView& textView) {
    // Hands over both the text field and its row, so the keyboard handling knows what is being
    // edited and which view contains it.
    keyboardWillBeShownFrom(std::static_pointer_cast<ui::View>(textView.shared_from_this()),
                            std::static_pointer_cast<ui::View>(cell.shared_from_this()));
}

void PrScreen::personalRecommendationNotesTableViewCellDidEndEditing(PersonalRecommendationNotesTableViewCell&,
                                                                     ZOVTextView& textView) {
    auto current = std::dynamic_pointer_cast<ZOVTextView>(selectedTextEditView());
    if (current && current->text() == textView.text()) enableUpdateAction();
}

void PrScreen::personalRecommendationNotesTableViewCellDidChangedNotesText(PersonalRecommendationNotesTableViewCell&,
                                                                           const std::string& text) {
    auto current = std::dynamic_pointer_cast<ZOVTextView>(selectedTextEditView());
    // Save is enabled only if the reported text differs from that of the field being edited; a
    // report without a real difference is ignored.
    if (current && current->text() != text) enableUpdateAction();
}

void PrScreen::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController&,
                                                                        ns::Array selection) {
    // An empty choice or a value that is not an object is ignored and the picker stays open.
    if (selection.empty() || !selection.front().isObject()) return;
    auto group = std::dynamic_pointer_cast<PrGroup>(selection.front().object());
    if (!group) return;
    const std::string code = textOf(group->code());
    // Choosing the group already shown just closes the picker. Setting it again would rebuild the
    // lists and jump back to the first tab.
    if (code != m_selectedGroup.value_or(std::string())) {
        if (auto button = showHideGroupsButton()) button->setTitle(textOf(group->descr()), ui::ControlStateNormal);
        setSelectedGroup(code);
    }
    // Comes after setSelectedGroup on purpose: the toggle refuses to close the picker as long as
    // no group is chosen.
    didShowHideGroupsButtonTapped();
}

void PrScreen::segmentedButtonsViewDidButtonAdded(SegmentedButtonsView&, const std::shared_ptr<ZOVButton>& button,
                                                  std::uint64_t) {
    if (!button) return;
    if (auto title = button->titleLabel()) {
        title->setAdjustsFontSizeToFitWidth(false);
        title->setNumberOfLines(2);
        title->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
    }
}

void PrScreen::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView&, const std::shared_ptr<ZOVButton>&,
                                                   std::uint64_t newSegment, std::uint64_t) {
    // The segment index can be used directly as a category index, because each category has a tab.
    setSelectedCategoryAndReloadCollection(newSegment);
}

// ---- Lists ----

long PrScreen::numberOfSectionsInCollectionView(ui::CollectionView& view) {
    // The lists are told apart by identity; a view that is not the recommended list is treated as
    // the list of chosen lines. The other callbacks follow the same rule.
    if (&view == recommendedItemsCollectionView().get())
        return m_selectedCategoryCollectionsOrderedDictionary
                   ? static_cast<long>(m_selectedCategoryCollectionsOrderedDictionary->count())
                   : 0;
    auto shown = shownSelection();
    return shown ? static_cast<long>(shown->count()) : 0;
}

long PrScreen::numberOfItemsInSection(ui::CollectionView& view, long section) {
    const auto index = static_cast<std::size_t>(section);
    if (&view == recommendedItemsCollectionView().get()) {
        auto collections = m_selectedCategoryCollectionsOrderedDictionary;
        return collections && index < collections->count() ? static_cast<long>(collections->valueAtIndex(index).size())
                                                           : 0;
    }
    auto shown = shownSelection();
    return shown && index < shown->count() ? static_cast<long>(shown->valueAtIndex(index).size()) : 0;
}

std::shared_ptr<ui::CollectionViewCell> PrScreen::cellForItemAtIndexPath(ui::CollectionView& view,
                                                                         ns::IndexPath indexPath) {
    const bool recommended = &view == recommendedItemsCollectionView().get();
    auto cell = std::dynamic_pointer_cast<PersonalRecommendationCollectionViewCell>(
        view.dequeueReusableCell(recommended ? kRecommendedCellIdentifier : kSelectedCellIdentifier, indexPath));
    if (!cell) return nullptr;
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.item());
    if (recommended) {
        // Recommended cells show a product, chosen cells a line. The mode is set before the data
        // because reused cells may come with other settings.
        cell->setIsTran(false);
        auto collections = m_selectedCategoryCollectionsOrderedDictionary;
        if (collections && section < collections->count() && row < collections->valueAtIndex(section).size())
            cell->setModelObject(collections->valueAtIndex(section)[row]);
        return cell;
    }
    cell->setIsTran(true);
    // Only cells of chosen lines report changes of their buttons; a product still on offer has
    // nothing to save.
    cell->setDelegate(std::static_pointer_cast<PersonalRecommendationCollectionViewCellDelegate>(self()));
    auto shown = shownSelection();
    if (shown && section < shown->count() && row < shown->valueAtIndex(section).size())
        cell->setPrTransaction(shown->valueAtIndex(section)[row]);
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> PrScreen::viewForSupplementaryElementOfKind(ui::CollectionView& view,
                                                                                        const std::string& kind,
                                                                                        ns::IndexPath indexPath) {
    if (kind != ui::kCollectionElementKindSectionHeader) return nullptr;
    auto header = std::dynamic_pointer_cast<PersonalRecommendationHeaderReusableView>(
        view.dequeueReusableSupplementaryView(kind, kHeaderIdentifier, indexPath));
    if (!header) return nullptr;
    const auto section = static_cast<std::size_t>(indexPath.section);
    auto title = header->headerTitleLabel();
    auto bar = header->headerImageView();
    if (&view == recommendedItemsCollectionView().get()) {
        std::string text;
        if (auto collections = m_selectedCategoryCollectionsOrderedDictionary;
            collections && section < collections->count()) {
            const std::string& code = collections->keyAtIndex(section);
            for (const auto& collection : m_collectionsArray)
                if (textOf(collection->code()) == code) text = textOf(collection->descr());
        }
        if (title) {
            // The text is set even when no description was found, so a reused header does not keep
            // the title of another section.
            title->setText(text);
            UIViewTheme::applyThemeTextColorName(title, kScreenHeaderTitleColor);
        }
        // Gives the bar the header's own colour, which makes it invisible in the recommended list;
        // the other list paints it in a contrasting theme colour.
        if (bar) bar->setBackgroundColor(header->backgroundColor());
        UIViewTheme::applyLayerThemeWithColorThemeName(header, kScreenHeaderLayerTheme, kScreenHeaderTitleColor);
        return header;
    }
    std::string text;
    if (auto shown = shownSelection(); shown && section < shown->count()) {
        const std::string& code = shown->keyAtIndex(section);
        for (const auto& category : m_categoriesArray)
            if (textOf(category->code()) == code) text = textOf(category->descr());
    }
    UIViewTheme::applyThemeBackgroundColor(header, 0);
    if (title) {
        title->setText(text);
        UIViewTheme::applyThemeTextColorName(title, kScreenEditHeaderTextColor);
        UIViewTheme::applyThemeFontStyle(title, 4, 3);
    }
    if (bar) UIViewTheme::applyThemeBackgroundColorName(bar, kScreenEditHeaderTextColor);
    return header;
}

void PrScreen::didSelectItemAtIndexPath(ui::CollectionView& view, ns::IndexPath indexPath) {
    if (&view == recommendedItemsCollectionView().get())
        selectRecommendedItemAtIndexPath(indexPath);
    else
        removeSelectedItemAtIndexPath(indexPath);
}

std::optional<ui::Size> PrScreen::sizeForItemAtIndexPath(ui::CollectionView& view, ui::CollectionViewLayout&,
                                                         ns::IndexPath) {
    const double w = view.bounds().size.width;
    const double h = view.bounds().size.height;
    const bool portrait = isPortraitNow();
    ui::Size size;
    // Cells are fractions of the list less a margin. A recommended list of 750 by 600 in landscape
    // gives 750 / 3 - 25 = 225 by 600 / 3 - 20 = 180: three columns, with 75 left for insets and
    // spacing.
    if (&view == recommendedItemsCollectionView().get()) {
        size = portrait ? ui::Size(w / 3 - 12.5, h / 4 - 20) : ui::Size(w / 3 - 25, h / 3 - 20);
    } else if (isPanelExpanded()) {
        size = portrait ? ui::Size(w / 4 - 15, h / 4 - 20) : ui::Size(w / 4 - 20, h / 3 - 20);
    } else {
        size = portrait ? ui::Size(w - 10, h / 4 - 20) : ui::Size(w - 100, h / 3 - 20);
    }
    // Before the first layout the bounds can be 0, and 0 / 3 - 25 would give a width of -25. The
    // lower limit of 1 keeps the size positive.
    size.width = std::max<double>(size.width, 1);
    size.height = std::max<double>(size.height, 1);
    return size;
}

std::optional<ui::EdgeInsets> PrScreen::insetForSectionAtIndex(ui::CollectionView& view, ui::CollectionViewLayout&,
                                                               long) {
    if (&view == recommendedItemsCollectionView().get()) return ui::EdgeInsets(15, 10, 15, 10);
    // The narrow panel holds one column. In landscape the insets of 50 on both sides fill exactly
    // the 100 that sizeForItemAtIndexPath takes off the width.
    if (!isPanelExpanded()) return ui::EdgeInsets(15, 50, 10, 50);
    return view.bounds().size.height > kScreenExpandedTallHeight ? ui::EdgeInsets(15, 20, 10, 20)
                                                                 : ui::EdgeInsets(15, 10, 10, 10);
}

std::optional<ui::Size> PrScreen::referenceSizeForHeaderInSection(ui::CollectionView& view, ui::CollectionViewLayout&,
                                                                  long section) {
    if (&view == recommendedItemsCollectionView().get()) {
        auto collections = m_selectedCategoryCollectionsOrderedDictionary;
        const auto index = static_cast<std::size_t>(section);
        // The products without collection come first, without a header.
        if (!collections || index >= collections->count() || collections->keyAtIndex(index).empty())
            return ui::Size(0, 0);
    }
    // A header spans the full width of its list. Chosen lines have a header for each section,
    // since their keys are categories and not collections.
    return ui::Size(view.bounds().size.width, kHeaderHeight);
}

std::int64_t PrScreen::numberOfSectionsInTableView(ui::TableView&) {
    // The notes table reads the same selection as the list of chosen lines, with the same sections
    // and rows, so both must be reloaded together; reloadLists does that.
    auto shown = shownSelection();
    return shown ? static_cast<std::int64_t>(shown->count()) : 0;
}

std::int64_t PrScreen::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) {
    auto shown = shownSelection();
    const auto index = static_cast<std::size_t>(section);
    return shown && index < shown->count() ? static_cast<std::int64_t>(shown->valueAtIndex(index).size()) : 0;
}

std::shared_ptr<ui::TableViewCell> PrScreen::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                            ns::IndexPath indexPath) {
    auto row = std::dynamic_pointer_cast<PersonalRecommendationNotesTableViewCell>(
        table.dequeueReusableCell(kNotesCellIdentifier));
    if (!row) return nullptr;
    row->setDelegate(std::static_pointer_cast<PersonalRecommendationNotesTableViewCellDelegate>(self()));
    auto shown = shownSelection();
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto index = static_cast<std::size_t>(indexPath.row);
    // The row gets the live line object, so the notes and the list of chosen lines work on the
    // same record.
    if (shown && section < shown->count() && index < shown->valueAtIndex(section).size())
        row->setModelObject(ns::Value(shown->valueAtIndex(section)[index]));
    return row;
}

ui::Float PrScreen::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) { return kNotesRowHeight; }
// A height of 0.01 is too small to be seen, so the sections follow each other without a visible
// gap.
ui::Float PrScreen::tableViewHeightForFooterInSection(ui::TableView&, std::int64_t) { return 0.01; }

// ---- Skin and language ----

void PrScreen::applySkin() {
    ZOVCustomerViewController::applySkin();
    // On phones viewDidLoad has removed the lists and panels, so there is nothing left to colour
    // here.
    if (GlobalMethods::isIphoneDevice()) return;
    for (const auto& list : std::initializer_list<std::shared_ptr<ui::View>>{
             selectedItemsNotesTableView(), selectedItemsCollectionView(), recommendedItemsCollectionView()})
        if (list) UIViewTheme::applyThemeBackgroundColorName(list, kScreenEditBackgroundColor);
    for (const auto& view :
         std::initializer_list<std::shared_ptr<ui::View>>{selectedItemsView(), showHideGroupsButton()})
        if (view) UIViewTheme::applyThemeBackgroundColorName(view, kScreenEditHeaderTextColor);
    if (auto navigation = navigationController()) {
        UIViewTheme::applyThemeBackgroundColorName(navigation->view(), kScreenNavigationBackground);
        if (auto bar = navigation->navigationBar())
            UIViewTheme::applyThemeBackgroundColorName(bar, kScreenNavigationBarBackground);
    }
    if (m_topMenuScrollView)
        UIViewTheme::applyThemeBackgroundColorName(m_topMenuScrollView, kScreenTabsBackgroundColor);
    if (auto arrow = arrowImageView()) {
        arrow->applyThemeBackgroundColorName(kScreenTabsBackgroundColor);
        // Turns the 14 by 14 square by 45 degrees so that it stands on a corner, about 14 x 1.41 =
        // 20 wide and high.
        arrow->setTransform(ui::AffineTransform::rotation(M_PI / 4));
    }
    for (const auto& button : {showHideButton(), sendEmailButton(), addNotesButton(), showHideGroupsButton()}) {
        if (!button) continue;
        button->applyThemeTintColorName(std::string(kScreenEditBackgroundColor), kColorCategoryBack);
    }
    if (auto button = showHideButton()) {
        // The selected state needs its own tint and image because it marks the wide panel; without
        // them the button would look the same in both states.
        button->applyThemeTintColorName(std::string(kScreenEditBackgroundColor), kColorCategoryBack,
                                        ui::ControlStateSelected);
        button->applyThemeImageName(std::string("prMaximizeButton"), AppImageGroups::kCustomer, std::nullopt,
                                    ui::ControlStateNormal, true, true);
        button->applyThemeImageName(std::string("prMinimizeButton"), AppImageGroups::kCustomer, std::nullopt,
                                    ui::ControlStateSelected, true, true);
    }
    if (auto button = sendEmailButton())
        button->applyThemeImageName(std::string("emailImageView"), AppImageGroups::kCustomer, std::nullopt,
                                    ui::ControlStateNormal, true, true);
    if (auto button = addNotesButton())
        button->applyThemeImageName(std::string("notesButton"), kScreenImageGlobal, std::nullopt,
                                    ui::ControlStateNormal, true, true);
    if (auto button = showHideGroupsButton()) {
        button->applyThemeImageName(std::string("upArrowButton"), kScreenImageGlobal, std::nullopt,
                                    ui::ControlStateNormal, true, true);
        UIViewTheme::applyLayerTheme(button, kScreenGroupButtonLayerTheme);
        UIViewTheme::applyThemeTextColorName(button, kScreenEditBackgroundColor);
    }
    if (auto shadow = selectedItemsShadowImageView())
        shadow->applyThemeBackgroundColorWithImageName(std::string("prShadow"), AppImageGroups::kCustomer);
    // With one group or none the picture was taken out in viewDidLoad, so it is coloured only when
    // there is a choice of groups.
    if (m_clubGroupsArray.size() > 1)
        if (auto image = groupImageView()) image->applyThemeBackgroundColorName(kScreenEditHeaderTextColor);
    // The caption and the buttons stand on the panel's bar colour.
    if (auto label = selectedItemsLabel()) {
        UIViewTheme::applyThemeTextColorName(label, kScreenEditBackgroundColor);
        label->setBackgroundColor(ui::Color::clearColor());
    }
    for (const auto& button : {showHideButton(), sendEmailButton(), addNotesButton()})
        if (button) button->setBackgroundColor(ui::Color::clearColor());
}

void PrScreen::applyLanguage() {
    ZOVCustomerViewController::applyLanguage();
    for (const auto& button : {showHideButton(), addNotesButton(), sendEmailButton()})
        if (button) button->applyTranslationKey("");
    // Only the prompt to select a group is a translated text. The name of a chosen group is data,
    // which didLanguageUpdated brings up to date.
    if (!m_selectedGroup) updateGroupButtonTitle();
    if (auto label = selectedItemsLabel()) label->applyTranslationKey("labelSelectedItems", currentLanguage());
}

void PrScreen::didLanguageUpdated() {
    ZOVCustomerViewController::didLanguageUpdated();
    if (!m_selectedGroup || GlobalMethods::isIphoneDevice()) return;
    // Emptying the array makes updateDictionariesForGroupCode read the collections again, now with
    // descriptions in the new language.
    m_collectionsArray.clear();
    // The chosen lines stay as they are, unsaved ones included; they only receive the product
    // objects of the new language.
    updateDictionariesForGroupCode(*m_selectedGroup);
    std::uint64_t segment = 0;
    // The tab marked in the row is opened again, so a language change does not send the user back
    // to the first category. Without a tab row the first one is used.
    if (m_topMenuScrollView)
        if (auto row = m_topMenuScrollView->segmentedButtonsView()) segment = row->selectedSegment();
    setSelectedCategoryAndReloadCollection(segment);
    // A picker that has already been built holds group names in the former language, so its
    // results are replaced. One that was never opened has nothing to replace.
    if (m_modelDataPickerVC) {
        ns::Array results;
        for (const auto& group :
             PrGroup::fetchActivePrGroupsForCodes(m_clubGroupsArray, currentLanguage()).value_or(PrGroup::Groups{}))
            results.push_back(ns::Value(group));
        m_modelDataPickerVC->setModelResultsMutableArray(results);
        m_modelDataPickerVC->reloadModelDataCollectionView();
        updateGroupButtonTitle();
    }
}

void PrScreen::viewWillAnimateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) {
    ZOVCustomerViewController::viewWillAnimateToOrientation(to, context);
    // The cell sizes differ between portrait and landscape, so the layouts have to be computed
    // again for the new orientation.
    invalidateLists();
}
