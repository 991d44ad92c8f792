/*
 * Shows stored notifications as a sideways paged grid and collects changes to their marks until
 * the screen is left. The records are fetched once into the picker; a segment tap puts the
 * matching ones into the shown array, which the cells and the detail read by row. Opening or
 * pulling a card changes the shared record in memory and adds it to the save list that realSave
 * writes. A changed mark does not take a card out of the current segment by itself:
 * executeSegmentControlAction filters again.
 */
#include "utilities/UserNotificationsViewController.h"

#include <algorithm>
#include <cmath>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuPropertyList.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVPageControl.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "records/Notification.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/Screen.h"
#include "ui/ViewControllerTransitioning.h"
#include "ui/Window.h"
#include "utilities/UserNotificationCurrentCellViewController.h"
#include "utilities/UserNotificationTexts.h"

namespace {

constexpr const char* kTitleKey = "labelTitleUserNotifications";
constexpr const char* kActiveDotColor = "userNotificationsActiveDotColor";
constexpr const char* kNoActiveDotColor = "userNotificationsNoActiveDotColor";
constexpr const char* kBottomEdgeImage = "searchViewSpaceReversedImage";
constexpr double kBottomEdgeHeight = 8;
// The segment bar inside the search strip.
constexpr double kSegmentsVertical = 10;
constexpr double kSegmentsSideTablet = 240;
constexpr double kSegmentsSidePhone = 8;
// A phone's segment captions keep this much room on each side (the selection line marks the segment).
constexpr double kPhoneSegmentTitleInset = 2;
// The cards: four across the screen less this room, higher while the screen is upright.
constexpr double kCardsRoom = 100;
// Four cards of width w, three gaps of 25 and 12.5 at each end add up to the screen: 4w + 75 + 25
// = 4w + 100. So kCardsRoom has to change together with kLineSpacing and kSideInset, or a page no
// longer holds whole cards.
constexpr double kCardsAcross = 0.25;
constexpr double kUprightHeightRatio = 1.6;
constexpr double kLyingHeightRatio = 1.1;
constexpr double kDetailPhoneMargin = 16;
// Below this fraction of a page, the content's width counts as whole pages.
constexpr double kPageTolerance = 0.01;

bool isPhone() { return ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }

// Whether the record matches the segment's condition; a missing value matches none.
bool matchesSegment(const Notification& record, std::uint64_t segment) {
    // A null or non-number value compares as false, so a record without a reading value is neither
    // read nor unread; it appears under "all", and under favourites if it is marked so.
    const auto equals = [](const ns::Value& value, std::int64_t expected) {
        return value.isNumber() && value.integerValue() == expected;
    };
    switch (segment) {
        case UserNotificationsViewController::kSegmentRead:
            return equals(record.reading(), 1);
        case UserNotificationsViewController::kSegmentUnread:
            return equals(record.reading(), 0);
        case UserNotificationsViewController::kSegmentFavorite:
            return equals(record.favorite(), 1);
        default:
            return true;
    }
}

}  // namespace

const ns::Class& UserNotificationsViewController::staticClass() {
    static const ns::Class cls(kClassName, &ModelDataPickerCollectionViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<UserNotificationsViewController>());
    });
    return cls;
}
const ns::Class& UserNotificationsViewController::objectClass() const { return staticClass(); }

namespace {
// Initialising this reference at program start calls staticClass(), so the class object is made
// without waiting for its first use. Nothing reads the reference, hence maybe_unused.
[[maybe_unused]] const ns::Class& kUserNotificationsViewControllerRegistered =
    UserNotificationsViewController::staticClass();
}  // namespace

std::shared_ptr<UserNotificationsViewController> UserNotificationsViewController::inboxSelf() {
    return std::static_pointer_cast<UserNotificationsViewController>(shared_from_this());
}

std::shared_ptr<SegmentedButtonsView> UserNotificationsViewController::segmentedControl() {
    if (!m_segmentedControl) {
        m_segmentedControl = SegmentedButtonsView::createWithItems({});
        // The delegate is set before the segments are made, so that
        // segmentedButtonsViewDidButtonAdded can reach the phone's captions.
        m_segmentedControl->setDelegate(std::static_pointer_cast<SegmentedButtonsViewDelegate>(inboxSelf()));
        m_segmentedControl->setSegments(4);
        // The keys stand in the order of the kSegment constants (0 all, 1 read, 2 unread, 3
        // favourite). Reordering one without the other would put a caption over the wrong filter.
        m_segmentedControl->applyTranslationKeyArray({"labelAll", "labelRead", "labelUnread", "labelFavorite"});
    }
    return m_segmentedControl;
}

// ---- Life cycle ----

void UserNotificationsViewController::viewDidLoad() {
    setIsPushedInMainContainer(true);
    // The main container's margins of the menu list, but the grid runs from edge to edge.
    ui::EdgeInsets insets = MenuPropertyList::getContainerInsets();
    // sizeForItemAtIndexPath measures tablet cards by the screen's width, so a side margin here
    // would make a page narrower than its four cards.
    insets.left = 0;
    insets.right = 0;
    setContainerInsets(insets);
    setSearchViewType(2);
    setPageControlEnabled(true);
    ModelDataPickerCollectionViewController::viewDidLoad();

    placeSegmentedControl();
    setEnableSearchTextFieldHideView(true);

    ns::Array records;
    for (const auto& record : Notification::fetchNotificationsOrderedByFdate()) records.push_back(ns::Value(record));
    auto picker = ModelDataPicker::initWithPickerClassString("Notification", records);
    picker->setColumnsToSearchArray(std::vector<std::string>{"notes", "descr"});
    picker->setNavigationTitle(kTitleKey);
    setModelDataPicker(picker);

    if (auto root = view()) {
        auto edge = ui::View::create<ZOVImageView>();
        UIViewConstraints::addSubview(
            root, edge, ns::Value{{"bottom", 0}, {"leading", 0}, {"trailing", 0}, {"height", kBottomEdgeHeight}});
        // The strip lies over the bottom 8 points of the screen. With touches turned off it lets
        // taps and pulls reach the cards beneath.
        edge->setUserInteractionEnabled(false);
        m_bottomEdge = edge;
    }
    segmentedControl()->setDefaultSegment(kSegmentAll);
    zovNavigationItem()->applyNavigationTitle(kTitleKey);
    applySkin();
}

void UserNotificationsViewController::placeSegmentedControl() {
    auto search = searchTextView();
    auto container = containerView();
    if (!search || !container) return;
    // The search strip keeps a little room at either side of the grid's cards.
    for (const auto& constraint : container->constraints()) {
        // The strip comes first in the leading constraint and second in the trailing one, so the
        // same positive constant, 12.5, moves it inwards on both sides, in line with the cards'
        // side inset.
        const bool leading =
            constraint->firstItem() == search && constraint->firstAttribute() == ui::LayoutAttribute::Leading;
        const bool trailing =
            constraint->secondItem() == search && constraint->firstAttribute() == ui::LayoutAttribute::Trailing;
        if (leading || trailing) constraint->setConstant(kSideInset);
    }
    const double side = isPhone() ? kSegmentsSidePhone : kSegmentsSideTablet;
    // On a phone the bar stops short of the search strip's button, which stays at the trailing edge.
    const double trailing = isPhone() ? SearchTextFieldView::kHideViewWidth + kSegmentsSidePhone : side;
    UIViewConstraints::addSubview(
        search, segmentedControl(),
        ns::Value{
            {"top", kSegmentsVertical}, {"bottom", kSegmentsVertical}, {"leading", side}, {"trailing", trailing}});
}

void UserNotificationsViewController::applySkin() {
    ModelDataPickerCollectionViewController::applySkin();
    if (!isViewLoaded()) return;
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{view(), modelDataCollectionView()}) {
        if (!v) continue;
        UIViewTheme::applyThemeBackgroundColorName(v, usernotificationtexts::kBackgroundColor);
        UIViewTheme::applyThemeTextColorName(v, usernotificationtexts::kTextColor);
    }
    if (auto pages = pageControl()) {
        pages->setEnabled(true);
        pages->setPageIndicatorTintColor(UIColorSkin::colorThemeName(kNoActiveDotColor, kColorCategoryBack));
        pages->setCurrentPageIndicatorTintColor(UIColorSkin::colorThemeName(kActiveDotColor, kColorCategoryBack));
    }
    // The search strip and its segment bar keep their own look inside the inbox's colours.
    if (auto search = searchTextView()) search->applySkin();
    if (m_segmentedControl) m_segmentedControl->applySkin();
    if (auto edge = std::dynamic_pointer_cast<ZOVImageView>(m_bottomEdge.lock())) {
        edge->applyThemeBackgroundImageName(kBottomEdgeImage, kImageGroupGlobal);
        edge->setContentMode(ui::ViewContentMode::ScaleToFill);
    }
}

void UserNotificationsViewController::viewDidDisappear(bool animated) {
    ModelDataPickerCollectionViewController::viewDidDisappear(animated);
    realSave();
}

void UserNotificationsViewController::menuContainerViewControllerDidActivated(MenuContainerViewController&,
                                                                              bool activated) {
    // After a successful save here, a viewDidDisappear that follows finds an empty list: no record
    // is written twice, but the notification is posted again.
    if (!activated) realSave();
}

// ---- Saving ----

bool UserNotificationsViewController::realSave() {
    // A vector of Notification pointers does not convert to one of NEBOrmModel pointers, hence the
    // copy. It shares the records and lives only until this method returns, which bounds the
    // pointer given to sendUpdateNotification.
    std::vector<std::shared_ptr<NEBOrmModel>> models(m_modelsToSave.begin(), m_modelsToSave.end());
    if (!updateModelsArray(models)) return false;
    sendUpdateNotification(UpdateUserNotificationsNotif, nullptr, &models);
    // What was saved is not written again by the next departure.
    m_modelsToSave.clear();
    return true;
}

// ---- Filtering ----

ns::Array UserNotificationsViewController::recordsForSegment(std::uint64_t segment) const {
    // Filters the picker's full list, not the shown one, so that going from read to unread does
    // not search among read records only. The order is kept, and entries that are not Notification
    // objects are dropped, under "all" too.
    ns::Array matching;
    const auto& picker = modelDataPicker();
    if (!picker || !picker->resultsArray()) return matching;
    for (const ns::Value& entry : *picker->resultsArray()) {
        auto record = entry.objectAs<Notification>();
        if (record && matchesSegment(*record, segment)) matching.push_back(entry);
    }
    return matching;
}

void UserNotificationsViewController::segmentedButtonsViewDidButtonAdded(SegmentedButtonsView&,
                                                                         const std::shared_ptr<ZOVButton>& button,
                                                                         std::uint64_t) {
    if (!button || !isPhone()) return;
    auto title = button->titleLabel();
    title->setNumberOfLines(2);
    title->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
    title->setTextAlignment(ui::TextAlignment::Center);
    button->setContentEdgeInsets({0, kPhoneSegmentTitleInset, 0, kPhoneSegmentTitleInset});
}

void UserNotificationsViewController::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView&,
                                                                          const std::shared_ptr<ZOVButton>&,
                                                                          std::uint64_t newSegment, std::uint64_t) {
    // This is a reference to the array the cells read, so it must be filled before reloadData;
    // changing a copy would leave the cards as they were.
    ns::Array& shown = modelResultsMutableArray();
    shown.clear();
    shown = recordsForSegment(newSegment);
    // The search applies again to a filtered list; "all" shows every record as it stands.
    if (newSegment != kSegmentAll) refreshFilteredArrayAfterResultsArrayChanged();
    if (auto grid = modelDataCollectionView()) {
        grid->reloadData();
        if (auto layout = grid->collectionViewLayout()) layout->invalidateLayout();
    }
}

void UserNotificationsViewController::executeSegmentControlAction() {
    // While a card is being pulled the filter waits, since a reload could replace the card under
    // the finger. Under "all" there is nothing to do, because no mark removes a record from it.
    // Otherwise the repeated tap filters again: with unread selected, a record whose reading went
    // from 0 to 1 leaves the grid.
    if (!m_segmentedControl || m_gestureCount != 0) return;
    if (m_segmentedControl->selectedSegment() == kSegmentAll) return;
    m_segmentedControl->tapButtonAtSelectedSegment();
}

void UserNotificationsViewController::searchViewSearchTextFieldIsVisible(bool visible) {
    if (m_segmentedControl) m_segmentedControl->setAlpha(visible ? 0 : 1);
}

void UserNotificationsViewController::searchTextFieldViewAnimateHideUnhideButtonTappedAndSearchViewIsVisible(
    SearchTextFieldView&, bool visible) {
    // The search field slides over the segment bar: the bar fades while it does.
    if (m_segmentedControl) m_segmentedControl->setAlpha(visible ? 0 : 1);
}

// ---- Cards ----

void UserNotificationsViewController::setCellPanGestureIsOn(bool on) {
    // A count, not a flag, so that overlapping pulls work: after on, on, off it is 1 and filtering
    // still waits. It is unsigned, so without the test against zero an extra off would wrap it to
    // a huge number and block filtering.
    if (on) {
        ++m_gestureCount;
    } else if (m_gestureCount > 0) {
        --m_gestureCount;
    }
}

void UserNotificationsViewController::addModelsToUpdate(const std::shared_ptr<Notification>& record) {
    // Duplicates are not checked: pulling a card up and then down lists its record twice. Both
    // entries are the same object, so a save sees its latest marks, not one state per change.
    if (record) m_modelsToSave.push_back(record);
}

void UserNotificationsViewController::executeTextViewTapGesture(UserNotificationModelCollectionViewCell& cell) {
    auto grid = modelDataCollectionView();
    auto text = cell.notifNotesTextView();
    if (!grid || !text) return;
    // The row is found by position: the text view's top left corner, in the grid's coordinates,
    // lies inside its card. A point over no card gives no path, and the tap is ignored.
    const ui::Point origin = text->convertPointToView({0, 0}, grid.get());
    const auto indexPath = grid->indexPathForItemAtPoint(origin);
    if (!indexPath) return;
    grid->selectItemAtIndexPath(*indexPath, false, ui::CollectionViewScrollPosition::None);
    // As in UIKit, selecting from code does not call didSelectItemAtIndexPath, so the detail is
    // opened here directly.
    openDetailAtIndexPath(*indexPath);
}

void UserNotificationsViewController::openDetailAtIndexPath(ns::IndexPath indexPath) {
    const ns::Array& shown = modelResultsMutableArray();
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= shown.size()) return;
    auto record = shown[static_cast<std::size_t>(indexPath.row)].objectAs<Notification>();
    if (!record) return;
    auto detail = ZOVViewController::newFromXib<UserNotificationCurrentCellViewController>();
    // The mark is set before the reload, so the card is drawn as read. The shown array is left
    // alone: under unread the card keeps its place behind the detail and leaves once the detail is
    // dismissed.
    record->setReading(1);
    addModelsToUpdate(record);
    if (auto grid = modelDataCollectionView()) grid->reloadData();
    detail->setNotification(record);
    // A phone's screen is smaller than the detail: there it keeps a margin inside the screen.
    ui::Size size{kDetailWidth, kDetailHeight};
    if (auto window = view()->window(); window && isPhone()) {
        const ui::Rect screen = window->bounds();
        // On a screen 320 wide and 568 high the detail becomes min(500, 320 - 32) = 288 by
        // min(600, 568 - 64) = 504. On one 844 high the height stays 600, as 780 is more than
        // that.
        size.width = std::min(size.width, screen.width() - 2 * kDetailPhoneMargin);
        size.height = std::min(size.height, screen.height() - 4 * kDetailPhoneMargin);
    }
    TopContainerViewController::presentVC(detail, true, TopContainerViewController::kSizeStyleCustom, inboxSelf(),
                                          false, size, ui::EdgeInsets{}, ui::Size{0, 0}, ui::Size{0, 0}, false);
}

void UserNotificationsViewController::topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
    TopContainerViewController& container, const std::shared_ptr<ui::ViewController>& contained,
    const std::shared_ptr<ns::Object>& returned) {
    ModelDataPickerCollectionViewController::topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        container, contained, returned);
    if (std::dynamic_pointer_cast<UserNotificationCurrentCellViewController>(contained)) executeSegmentControlAction();
}

// ---- Grid ----

std::shared_ptr<ui::Nib> UserNotificationsViewController::collectionViewCellNibToRegister() {
    UserNotificationModelCollectionViewCell::registerNib();
    return ui::Nib::nibWithName(UserNotificationModelCollectionViewCell::kNibName);
}

std::string UserNotificationsViewController::collectionViewCellIdentifierToRegister() {
    return UserNotificationModelCollectionViewCell::kReuseIdentifier;
}

std::shared_ptr<ui::CollectionViewCell> UserNotificationsViewController::cellForItemAtIndexPath(
    ui::CollectionView& view, ns::IndexPath indexPath) {
    auto cell = ModelDataPickerCollectionViewController::cellForItemAtIndexPath(view, indexPath);
    auto card = std::dynamic_pointer_cast<UserNotificationModelCollectionViewCell>(cell);
    const ns::Array& shown = modelResultsMutableArray();
    if (card && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < shown.size()) {
        // The delegate and the parent are set before the record, so the card has both when
        // setModelObject runs. Cards are reused, so all three are set on each call.
        card->setUserNotifCollectionDelegate(inboxSelf());
        card->setParentViewController(inboxSelf());
        card->setModelObject(shown[static_cast<std::size_t>(indexPath.row)].objectAs<ns::Object>());
    }
    // One dot per page the cards take (a last page filled to its edge adds none).
    if (auto pages = pageControl(); pages && view.bounds().width() > 0) {
        // With pages 1024 wide, a content width of 2053 gives ceil(2.005 - 0.01) = 2, so a few
        // points of rounding add no dot, while 3000 gives ceil(2.92) = 3. The width test above
        // keeps the division from having a zero divisor.
        const double count = std::ceil(view.contentSize().width / view.bounds().width() - kPageTolerance);
        pages->setNumberOfPages(static_cast<int>(std::max(1.0, count)));
    }
    return cell;
}

void UserNotificationsViewController::didSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath indexPath) {
    openDetailAtIndexPath(indexPath);
}

std::optional<ui::Size> UserNotificationsViewController::sizeForItemAtIndexPath(ui::CollectionView& view,
                                                                                ui::CollectionViewLayout&,
                                                                                ns::IndexPath) {
    const ui::Size grid = view.bounds().size;
    auto screen = ui::Screen::mainScreen();
    const double screenWidth = screen ? screen->bounds().width() : grid.width;
    const bool upright = ui::isPortrait(ui::Application::sharedApplication().statusBarOrientation());
    // On a tablet lying at 1024 wide a card is (1024 - 100) * 0.25 = 231 wide and 231 * 1.1 =
    // 254.1 high; upright at 768 it is 167 by 267.2. A screen narrower than 100 ends at width 0.
    double width = screenWidth - kCardsRoom;
    if (width > 0) width *= kCardsAcross;
    // A phone's screen is too narrow for four readable cards: one card fills the page.
    if (isPhone()) width = grid.width - 2 * kSideInset;
    width = std::max(0.0, width);
    double height = width * (upright ? kUprightHeightRatio : kLyingHeightRatio);
    // A card never runs below the grid.
    if (grid.height > 0) height = std::min(height, grid.height);
    return ui::Size{width, std::max(0.0, height)};
}

std::optional<ui::EdgeInsets> UserNotificationsViewController::insetForSectionAtIndex(ui::CollectionView& view,
                                                                                      ui::CollectionViewLayout& layout,
                                                                                      long) {
    if (auto flow = dynamic_cast<ui::CollectionViewFlowLayout*>(&layout)) {
        // The grid scrolls sideways, so line spacing is the room between neighbouring cards and
        // interitem spacing the room beneath one. With the latter at least the grid's height, a
        // second card cannot fit below the first.
        flow->setMinimumLineSpacing(kLineSpacing);
        // One row of cards per page: the next card goes beside, never under, the one before.
        flow->setMinimumInteritemSpacing(std::max(kLineSpacing, view.bounds().height()));
    }
    return ui::EdgeInsets{0, kSideInset, 0, kSideInset};
}

void UserNotificationsViewController::viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) {
    // The page is read before the rotation changes the grid's width, since the same offset would
    // then stand for another page.
    m_lastPageBeforeRotate = static_cast<double>(scrollViewDidEndDeceleratingPage());
    ModelDataPickerCollectionViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<UserNotificationsViewController> weak = inboxSelf();
    coordinator.animateAlongsideTransition(nullptr, [weak](ui::TransitionCoordinator&) {
        if (auto self = weak.lock()) self->restorePageAfterRotation();
    });
}

void UserNotificationsViewController::restorePageAfterRotation() {
    auto grid = modelDataCollectionView();
    if (!grid) return;
    // The page number is carried over, not the offset: page 2 starts at 1536 on a grid 768 wide
    // but at 2048 once it is 1024 wide. Keeping 1536 would stop halfway between two pages.
    grid->setContentOffset({m_lastPageBeforeRotate * grid->bounds().width(), 0});
    if (auto pages = pageControl()) pages->setCurrentPage(static_cast<int>(m_lastPageBeforeRotate));
}
