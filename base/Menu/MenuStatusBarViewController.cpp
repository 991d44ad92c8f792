#include "Menu/MenuStatusBarViewController.h"

#include <optional>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "Menu/MenuHelpers.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/ErrorObject.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/URLSession.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

// Colour index 12 ("statusBarColor") of the font colours tints the pictures and the arrow's plain look.
constexpr std::int64_t kStatusBarColorIndex = 12;
// The look of the layer: ends rounded with half the view's height.
constexpr std::int64_t kRoundEndsLayerTheme = 34;
// The pictures of the initialisation indicator.
constexpr const char* kDatabaseImage = "dbSync";
constexpr const char* kSyncArrowImage = "dbSyncArrow";
// Content mode "centre".
constexpr std::int64_t kContentModeCenter = 4;
// Sizes the phone gives its dots.
constexpr double kPhoneMarkSize = 6;
constexpr double kPhoneSynchro2MarkSize = 4;
constexpr double kPhoneImagesLeading = 0;

// The nib's geometry. A tablet shows pictures in a row in its top strip; a phone shows dots in a column, as the bar
// stands there in a narrow strip beside the left menu. The row's "leading" and "height" constraints are the start
// along the row and its thickness across it.
struct Geometry {
    double markSize;         // an indicator's side, and the row's thickness
    double gap;              // between two indicators
    double imagesLeading;    // from the background's start to the row
    double withInitLeading;  // from the initialisation indicator's end to the first indicator, when it shows
    double backgroundInset;  // around the row, on a phone
    double arrowBadgeSize;   // the arrow over the database picture, on a tablet
};
constexpr Geometry kTabletGeometry{18, 8, 12, 8, 0, 10};
// On a phone the second service's room (its dot and a gap) is kept between the arrow and the first dot while that
// dot is in the bar, and given back when it leaves.
constexpr Geometry kPhoneGeometry{10, 4, 4, 4 + MenuStatusBarViewController::kSynchro2Room, 4, 10};

std::shared_ptr<ui::View> constrained(std::shared_ptr<ui::View> view) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

}  // namespace

// Builds the nib's view tree and connects the outlets to the owner.
struct MenuStatusBarViewControllerNib {
    // The row along one axis: `start`/`end` give the anchors along the row, `crossCenter` the one across it,
    // `thickness` the dimension across it.
    template <class Start, class End, class CrossCenter, class Thickness, class Length>
    static void layRow(MenuStatusBarViewController* owner, const Geometry& g, const std::shared_ptr<ui::View>& row,
                       const std::shared_ptr<ui::View>& container, const std::shared_ptr<ui::View>& url1,
                       const std::shared_ptr<ui::View>& url2, const std::shared_ptr<ui::View>& report, Start start,
                       End end, CrossCenter crossCenter, Thickness thickness, Length length) {
        auto rowThickness = thickness(row).constraintEqualToConstant(g.markSize);
        ui::LayoutConstraint::activateConstraints({rowThickness});
        // The initialisation indicator at the start, as thick as the row.
        ui::LayoutConstraint::activateConstraints({start(container).constraintEqualToAnchor(start(row)),
                                                   crossCenter(container).constraintEqualToAnchor(crossCenter(row)),
                                                   thickness(container).constraintEqualToAnchor(thickness(row)),
                                                   length(container).constraintEqualToAnchor(thickness(container))});
        // The indicators: squares centred across the row, one after another.
        for (const auto& mark : {url1, report}) {
            ui::LayoutConstraint::activateConstraints({crossCenter(mark).constraintEqualToAnchor(crossCenter(row)),
                                                       thickness(mark).constraintEqualToAnchor(thickness(row)),
                                                       length(mark).constraintEqualToAnchor(thickness(mark))});
        }
        auto url2Size = thickness(url2).constraintEqualToConstant(g.markSize);
        ui::LayoutConstraint::activateConstraints({crossCenter(url2).constraintEqualToAnchor(crossCenter(row)),
                                                   url2Size, length(url2).constraintEqualToAnchor(thickness(url2))});
        auto withInit = start(url1).constraintEqualToAnchor(end(container), g.withInitLeading);
        ui::LayoutConstraint::activateConstraints(
            {menuhelpers::withPriority(start(url1).constraintEqualToAnchor(start(row)), ui::kLayoutPriorityDefaultHigh),
             start(url2).constraintEqualToAnchor(end(url1), g.gap),
             start(report).constraintEqualToAnchor(end(url2), g.gap),
             // Holds once the second service's indicator has left the bar.
             menuhelpers::withPriority(start(report).constraintEqualToAnchor(end(url1), g.gap),
                                       ui::kLayoutPriorityDefaultLow),
             end(row).constraintEqualToAnchor(end(report))});
        if (!owner) return;
        owner->m_url1ImageViewWithInitializationLeadingConstraint = withInit;
        owner->m_url2ImageViewHeightConstraint = url2Size;
        owner->m_imagesViewHeightConstraint = rowThickness;
    }

    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& ownerObject) {
        auto* owner = dynamic_cast<MenuStatusBarViewController*>(ownerObject.get());
        const bool phone = GlobalMethods::isIphoneDevice();
        const Geometry& g = phone ? kPhoneGeometry : kTabletGeometry;

        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, phone ? 35 : 320, phone ? 200 : 24));
        auto background = std::static_pointer_cast<ZOVView>(constrained(ui::View::create<ZOVView>()));
        auto row = std::static_pointer_cast<ZOVView>(constrained(ui::View::create<ZOVView>()));
        auto container = std::static_pointer_cast<ZOVView>(constrained(ui::View::create<ZOVView>()));
        auto database = std::static_pointer_cast<ZOVImageView>(constrained(ui::View::create<ZOVImageView>()));
        auto arrow = std::static_pointer_cast<ZOVImageView>(constrained(ui::View::create<ZOVImageView>()));
        auto url1 = std::static_pointer_cast<ZOVImageView>(constrained(ui::View::create<ZOVImageView>()));
        auto url2 = std::static_pointer_cast<ZOVImageView>(constrained(ui::View::create<ZOVImageView>()));
        auto report = std::static_pointer_cast<ZOVImageView>(constrained(ui::View::create<ZOVImageView>()));
        root->addSubview(background);
        root->addSubview(row);
        row->addSubview(container);
        container->addSubview(database);
        container->addSubview(arrow);
        for (const auto& mark : {url1, url2, report}) row->addSubview(mark);

        // The database picture fills its container; the arrow is a badge on its bottom trailing corner.
        ui::LayoutConstraint::activateConstraints(
            {database->topAnchor().constraintEqualToAnchor(container->topAnchor()),
             database->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
             database->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
             database->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
             arrow->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor(), 2),
             arrow->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor(), 2),
             arrow->widthAnchor().constraintEqualToConstant(g.arrowBadgeSize),
             arrow->heightAnchor().constraintEqualToConstant(g.arrowBadgeSize)});

        std::shared_ptr<ui::LayoutConstraint> imagesLeading;
        if (phone) {
            // A column at the top of the strip, inside a pill of its own. The pill's padding is kept apart from
            // the column's own start, so that the arrow, larger than a dot, stays inside the pill.
            auto padded = std::make_shared<ui::LayoutGuide>();
            root->addLayoutGuide(padded);
            imagesLeading = row->topAnchor().constraintEqualToAnchor(padded->topAnchor(), g.imagesLeading);
            ui::LayoutConstraint::activateConstraints(
                {background->topAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide()->topAnchor(), 8),
                 background->centerXAnchor().constraintEqualToAnchor(root->centerXAnchor()),
                 padded->topAnchor().constraintEqualToAnchor(background->topAnchor(), g.backgroundInset),
                 padded->leadingAnchor().constraintEqualToAnchor(background->leadingAnchor(), g.backgroundInset),
                 background->trailingAnchor().constraintEqualToAnchor(padded->trailingAnchor(), g.backgroundInset),
                 background->bottomAnchor().constraintEqualToAnchor(padded->bottomAnchor(), g.backgroundInset),
                 imagesLeading, padded->bottomAnchor().constraintEqualToAnchor(row->bottomAnchor()),
                 row->leadingAnchor().constraintEqualToAnchor(padded->leadingAnchor()),
                 row->trailingAnchor().constraintEqualToAnchor(padded->trailingAnchor())});
            layRow(
                owner, g, row, container, url1, url2, report, [](const auto& v) { return v->topAnchor(); },
                [](const auto& v) { return v->bottomAnchor(); }, [](const auto& v) { return v->centerXAnchor(); },
                [](const auto& v) { return v->widthAnchor(); }, [](const auto& v) { return v->heightAnchor(); });
        } else {
            // A row at the leading edge of the strip, centred in its height; the background fills the bar.
            imagesLeading = row->leadingAnchor().constraintEqualToAnchor(background->leadingAnchor(), g.imagesLeading);
            ui::LayoutConstraint::activateConstraints(
                {background->topAnchor().constraintEqualToAnchor(root->topAnchor()),
                 background->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
                 background->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
                 background->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()), imagesLeading,
                 row->centerYAnchor().constraintEqualToAnchor(background->centerYAnchor())});
            layRow(
                owner, g, row, container, url1, url2, report, [](const auto& v) { return v->leadingAnchor(); },
                [](const auto& v) { return v->trailingAnchor(); }, [](const auto& v) { return v->centerYAnchor(); },
                [](const auto& v) { return v->heightAnchor(); }, [](const auto& v) { return v->widthAnchor(); });
        }

        if (owner) {
            owner->m_backgroundView = background;
            owner->m_imagesView = row;
            owner->m_urlSynchro1ImageView = url1;
            owner->m_urlSynchro2ImageView = url2;
            owner->m_urlReportImageView = report;
            owner->m_imagesViewLeadingConstraint = imagesLeading;
            owner->m_initializationMainImageView = database;
            owner->m_initializationSecondaryImageView = arrow;
            owner->m_initializationContainerView = container;
        }
        return {root};
    }
};

namespace {

const bool kMenuStatusBarViewControllerNibRegistered = [] {
    ui::Nib::registerNib(MenuStatusBarViewController::xibName(), &MenuStatusBarViewControllerNib::build);
    return true;
}();

// The indicator pictures of a tablet: url type, its view, and the connected and disconnected images.
struct TabletPicture {
    std::shared_ptr<ZOVImageView> (MenuStatusBarViewController::*view)() const;
    const char* connected;
    const char* disconnected;
};
constexpr TabletPicture kTabletPictures[] = {
    {&MenuStatusBarViewController::urlSynchro1ImageView, "urlSynchroConnectedImage", "urlSynchroDisconnectedImage"},
    {&MenuStatusBarViewController::urlSynchro2ImageView, "urlSynchro2ConnectedImage", "urlSynchro2DisconnectedImage"},
    {&MenuStatusBarViewController::urlReportImageView, "urlReportConnectedImage", "urlReportDisconnectedImage"},
};

void setAlpha(const std::shared_ptr<ui::View>& view, double alpha) {
    if (view) view->setAlpha(alpha);
}

void clearLastCheckConnectionDate() {
    CheckConnection::sharedCheckConnection()->setLastCheckConnectionDate(std::nullopt);
}

}  // namespace

MenuStatusBarViewController::MenuStatusBarViewController() = default;

MenuStatusBarViewController::~MenuStatusBarViewController() {
    if (m_initializationTimer) m_initializationTimer->invalidate();
}

std::shared_ptr<ns::Bundle> MenuStatusBarViewController::getBundle() {
    (void)kMenuStatusBarViewControllerNibRegistered;
    return ZOVNibFactory::mainBundle();
}

void MenuStatusBarViewController::postInit() {
    ZOVViewController::postInit();
    m_shouldRegisterNotifications = true;
}

void MenuStatusBarViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    registerMyNotifications();
}

void MenuStatusBarViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    registerMyNotifications();
    CheckConnection::sharedCheckConnection()->sendLastCheckConnectionNotif();
}

void MenuStatusBarViewController::viewDidDisappear(bool animated) {
    ZOVViewController::viewDidDisappear(animated);
    stopObserving();
    m_shouldRegisterNotifications = true;
}

void MenuStatusBarViewController::registerMyNotifications() {
    if (!m_shouldRegisterNotifications) return;
    for (const char* name : {CHECK_CONNECTION_NOTIF, SYNC_PENDING_INITIALIZATION_NOTIF,
                             SYNC_COMPLETED_INITIALIZATION_NOTIF, ns::kReachabilityChangedNotification}) {
        registerNotification(name);
    }
    m_shouldRegisterNotifications = false;
    clearLastCheckConnectionDate();
}

void MenuStatusBarViewController::stopObserving() {
    for (const char* name : {CHECK_CONNECTION_NOTIF, SYNC_PENDING_INITIALIZATION_NOTIF,
                             SYNC_COMPLETED_INITIALIZATION_NOTIF, ns::kReachabilityChangedNotification}) {
        unRegisterNotification(name);
    }
}

// ---- Notifications ----

void MenuStatusBarViewController::notificationCenter(const ns::Notification& notification) {
    ZOVViewController::notificationCenter(notification);
    // The posting thread may be any: nothing here touches the views or the checker.
    std::weak_ptr<MenuStatusBarViewController> weakSelf =
        std::static_pointer_cast<MenuStatusBarViewController>(shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [weakSelf, notification] {
        if (auto self = weakSelf.lock()) self->handleNotification(notification);
    });
}

void MenuStatusBarViewController::handleNotification(const ns::Notification& notification) {
    if (notification.name == CHECK_CONNECTION_NOTIF) {
        applyConnectionResult(notification);
    } else if (notification.name == ns::kReachabilityChangedNotification) {
        clearLastCheckConnectionDate();
    } else if (notification.name == SYNC_PENDING_INITIALIZATION_NOTIF) {
        showInitialization();
    } else if (notification.name == SYNC_COMPLETED_INITIALIZATION_NOTIF) {
        hideInitialization();
    }
}

void MenuStatusBarViewController::applyConnectionResult(const ns::Notification& notification) {
    if (!notification.object.isString()) return;
    const std::string urlType = notification.object.stringValue();
    const std::optional<ns::Error> error = notification.userInfo.isDictionary()
                                               ? ns::ErrorObject::errorFromValue(notification.userInfo["error"])
                                               : std::nullopt;
    // No check run yet, or no address of that type: nothing to tell.
    const bool hide = error && (error->code == CheckConnectionError_UNINITIALIZED_URL ||
                                error->code == CheckConnectionError_UNDEFINED_URL);
    const double alpha = hide ? 0 : 1;
    const std::uint64_t state = error ? kStateDisconnected : kStateConnected;

    std::shared_ptr<ZOVImageView> indicator;
    if (urlType == JSON_URL_SYNCHRO) {
        indicator = urlSynchro1ImageView();
    } else if (urlType == JSON_URL_SYNCHRO2) {
        indicator = urlSynchro2ImageView();
        if (!indicator) return;
        if (hide && GlobalMethods::isIphoneDevice()) {
            // A phone has no room to keep an empty place: the dot leaves the bar for good.
            indicator->removeFromSuperview();
            if (m_url1ImageViewWithInitializationLeadingConstraint) {
                m_url1ImageViewWithInitializationLeadingConstraint->setConstant(
                    m_url1ImageViewWithInitializationLeadingConstraint->constant() - kSynchro2Room);
            }
            return;
        }
    } else if (urlType == JSON_URL_REPORT) {
        indicator = urlReportImageView();
    }
    if (!indicator) return;
    indicator->setAlpha(alpha);
    indicator->setCurrentState(state);
}

// ---- Initialisation indicator ----

std::shared_ptr<ns::Timer> MenuStatusBarViewController::initializationTimer() {
    if (!m_initializationTimer) {
        std::weak_ptr<MenuStatusBarViewController> weakSelf =
            std::static_pointer_cast<MenuStatusBarViewController>(shared_from_this());
        m_initializationTimer = ns::Timer::create(kBlinkIntervalSeconds, true, [weakSelf](ns::Timer&) {
            if (auto self = weakSelf.lock()) self->refreshInitializationImages();
        });
        ns::RunLoop::main().addTimer(m_initializationTimer);
    }
    return m_initializationTimer;
}

void MenuStatusBarViewController::refreshInitializationImages() {
    auto arrow = initializationSecondaryImageView();
    if (!arrow) return;
    arrow->setCurrentState(arrow->currentState() == kStateArrowColoured ? kStateArrowPlain : kStateArrowColoured);
}

void MenuStatusBarViewController::showInitialization() {
    if (m_url1ImageViewWithInitializationLeadingConstraint) {
        m_url1ImageViewWithInitializationLeadingConstraint->setActive(true);
    }
    setAlpha(initializationContainerView(), 1);
    if (auto root = viewIfLoaded()) root->layoutIfNeeded();
    initializationTimer()->fire();
}

void MenuStatusBarViewController::hideInitialization() {
    if (m_initializationTimer) m_initializationTimer->invalidate();
    m_initializationTimer.reset();
    setAlpha(initializationContainerView(), 0);
    if (m_url1ImageViewWithInitializationLeadingConstraint) {
        m_url1ImageViewWithInitializationLeadingConstraint->setActive(false);
    }
    if (auto root = viewIfLoaded()) root->layoutIfNeeded();
}

// ---- Look ----

void MenuStatusBarViewController::applySkin() {
    ZOVViewController::applySkin();
    auto url1 = urlSynchro1ImageView();
    auto url2 = urlSynchro2ImageView();
    auto report = urlReportImageView();
    auto container = initializationContainerView();
    auto background = backgroundView();
    auto database = initializationMainImageView();
    auto arrow = initializationSecondaryImageView();
    const std::vector<std::shared_ptr<ZOVImageView>> marks = {url1, url2, report};

    // Nothing is known before the first result and the first initialisation notice.
    for (const auto& mark : marks) setAlpha(mark, 0);
    setAlpha(container, 0);
    if (m_url1ImageViewWithInitializationLeadingConstraint) {
        m_url1ImageViewWithInitializationLeadingConstraint->setActive(false);
    }
    // What the bar does not paint shows the strip it sits in.
    if (auto root = viewIfLoaded()) UIViewTheme::applyThemeBackgroundColorName(root, "clearBackgroundColor");
    // The row of indicators and the initialisation container are only for the layout: the default theme would
    // give them the screens' background colour, which hides the tablet's pictures (drawn in the strip's text
    // colour) and fills the phone's pill.
    for (const auto& holder : {imagesView(), container}) {
        if (holder) UIViewTheme::applyThemeBackgroundColorName(holder, "clearBackgroundColor");
    }
    if (database) database->applyThemeBackgroundColorName("clearBackgroundColor");
    if (arrow) {
        arrow->applyThemeBackgroundColorName("clearBackgroundColor", kStateArrowPlain);
        arrow->applyThemeBackgroundColorName("clearBackgroundColor", kStateArrowColoured);
    }

    if (GlobalMethods::isIphoneDevice()) {
        if (auto c = imagesViewHeightConstraint()) c->setConstant(kPhoneMarkSize);
        if (auto c = url2ImageViewHeightConstraint()) c->setConstant(kPhoneSynchro2MarkSize);
        if (auto c = imagesViewLeadingConstraint()) c->setConstant(kPhoneImagesLeading);
        if (database) database->removeFromSuperview();
        if (arrow) arrow->removeFromSuperview();
        if (arrow && container) {
            UIViewConstraints::addSubview(container, arrow, ns::Value{{"centerhorizontal", 0}, {"centervertical", 0}});
        }
        for (const auto& view : std::vector<std::shared_ptr<ui::View>>{url1, url2, report, background}) {
            if (view) UIViewTheme::applyLayerTheme(view, kRoundEndsLayerTheme);
        }
        for (const auto& mark : marks) {
            if (!mark) continue;
            mark->applyThemeBackgroundColorName("serviceConnectionStatusConnectedColor", kStateConnected);
            mark->applyThemeBackgroundColorName("serviceConnectionStatusDisconnectedColor", kStateDisconnected);
            mark->setCurrentState(mark->currentState());
        }
        if (background)
            UIViewTheme::applyThemeBackgroundColorName(background, "serviceConnectionStatusBackgroundColor");
    } else {
        if (background) UIViewTheme::applyThemeBackgroundColorName(background, "clearBackgroundColor");
        for (const TabletPicture& picture : kTabletPictures) {
            auto mark = (this->*picture.view)();
            if (!mark) continue;
            for (auto [state, image] :
                 {std::pair{kStateConnected, picture.connected}, std::pair{kStateDisconnected, picture.disconnected}}) {
                const auto s = static_cast<std::int64_t>(state);
                mark->applyThemeBackgroundColorName("clearBackgroundColor", s);
                mark->applyThemeBackgroundImageNameUsingRenderingModeTintColor(
                    image, kImageGroupGlobal, s, kStatusBarColorIndex, kColorCategoryFont);
                mark->applyThemeBackgroundImageContentMode(kContentModeCenter, s);
            }
            mark->setCurrentState(mark->currentState());
        }
        if (database) {
            database->applyThemeBackgroundImageNameUsingRenderingModeTintColor(
                kDatabaseImage, kImageGroupGlobal, 0, kStatusBarColorIndex, kColorCategoryFont);
            database->applyThemeBackgroundImageContentMode(kContentModeCenter, 0);
        }
    }
    if (arrow) {
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColor(kSyncArrowImage, kImageGroupGlobal,
                                                                        static_cast<std::int64_t>(kStateArrowPlain),
                                                                        kStatusBarColorIndex, kColorCategoryFont);
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            kSyncArrowImage, kImageGroupGlobal, static_cast<std::int64_t>(kStateArrowColoured), "dbSyncColor",
            kColorCategoryBack);
        for (auto state : {kStateArrowPlain, kStateArrowColoured}) {
            arrow->applyThemeBackgroundImageContentMode(kContentModeCenter, static_cast<std::int64_t>(state));
        }
        arrow->setCurrentState(arrow->currentState());
    }
}
