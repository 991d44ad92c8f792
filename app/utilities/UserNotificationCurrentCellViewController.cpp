/*
 * Builds and fills the screen that shows one notification in full. The nib builder creates the
 * views and constraints in code and stores them in the screen's weak outlets; viewDidLoad then
 * copies the record's values into them and picks the title's position. applySkin paints everything
 * and decides which of the three mark icons are visible, so it depends on the record as well as on
 * the theme. Taps on links come back through the text view's delegate method and end in the web
 * page screen. The record has to be set before the view loads, because title and date are read
 * only then.
 */
#include "utilities/UserNotificationCurrentCellViewController.h"

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "records/AppImageGroups.h"
#include "records/Notification.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "utilities/UserNotificationTexts.h"

namespace {

constexpr double kDetailMargin = 20;
constexpr double kDetailIconSide = 24;
// The two priorities are swapped between the title's competing leading constraints, and the higher
// one wins. Both stay below the required level of 1000, so the losing constraint is simply broken
// without a conflict, and the priorities can still be changed while the constraints are active.
constexpr float kConstraintOn = 990;
constexpr float kConstraintOff = 100;

}  // namespace

// The detail's nib: notice icon and title on the first line with the read and favourite marks at its end, the date
// under it, a line, and the text filling the rest.
struct UserNotificationCurrentCellViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 500, 600));
        auto important = ui::View::create<ZOVImageView>();
        auto title = ui::View::create<ZOVLabel>();
        auto read = ui::View::create<ZOVImageView>();
        auto star = ui::View::create<ZOVImageView>();
        auto date = ui::View::create<ZOVLabel>();
        auto line = ui::View::create<ZOVLabel>();
        auto text = ui::View::create<ZOVTextView>();
        for (const auto& view :
             std::initializer_list<std::shared_ptr<ui::View>>{important, title, read, star, date, line, text}) {
            // Otherwise the empty initial frames would be turned into constraints of their own and
            // clash with the ones below. The root is not in the list and keeps its frame-based
            // sizing.
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        const auto& safe = root->safeAreaLayoutGuide();
        // Two rival positions for the title's left edge. Without the notice icon it starts at the
        // margin, 20; with the icon it starts at 20 + 24 + 8 = 52. Both are activated, and
        // viewDidLoad chooses between them by priority alone.
        auto leading = title->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kDetailMargin);
        auto leadingWithImage = title->leadingAnchor().constraintEqualToAnchor(important->trailingAnchor(), 8);
        leading->setPriority(kConstraintOn);
        leadingWithImage->setPriority(kConstraintOff);
        ui::LayoutConstraint::activateConstraints({
            important->centerYAnchor().constraintEqualToAnchor(title->centerYAnchor()),
            important->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kDetailMargin),
            important->widthAnchor().constraintEqualToConstant(kDetailIconSide),
            important->heightAnchor().constraintEqualToConstant(kDetailIconSide),
            title->topAnchor().constraintEqualToAnchor(safe->topAnchor(), kDetailMargin),
            title->heightAnchor().constraintEqualToConstant(30),
            leading,
            leadingWithImage,
            read->leadingAnchor().constraintEqualToAnchor(title->trailingAnchor(), 8),
            read->centerYAnchor().constraintEqualToAnchor(title->centerYAnchor()),
            read->widthAnchor().constraintEqualToConstant(kDetailIconSide),
            read->heightAnchor().constraintEqualToConstant(kDetailIconSide),
            star->leadingAnchor().constraintEqualToAnchor(read->trailingAnchor(), 8),
            star->centerYAnchor().constraintEqualToAnchor(title->centerYAnchor()),
            star->widthAnchor().constraintEqualToConstant(kDetailIconSide),
            star->heightAnchor().constraintEqualToConstant(kDetailIconSide),
            root->trailingAnchor().constraintEqualToAnchor(star->trailingAnchor(), kDetailMargin),
            date->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 6),
            date->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kDetailMargin),
            root->trailingAnchor().constraintEqualToAnchor(date->trailingAnchor(), kDetailMargin),
            date->heightAnchor().constraintEqualToConstant(22),
            line->topAnchor().constraintEqualToAnchor(date->bottomAnchor(), 8),
            line->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kDetailMargin),
            root->trailingAnchor().constraintEqualToAnchor(line->trailingAnchor(), kDetailMargin),
            line->heightAnchor().constraintEqualToConstant(1),
            text->topAnchor().constraintEqualToAnchor(line->bottomAnchor(), 8),
            text->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kDetailMargin - 5),
            root->trailingAnchor().constraintEqualToAnchor(text->trailingAnchor(), kDetailMargin - 5),
            safe->bottomAnchor().constraintEqualToAnchor(text->bottomAnchor(), kDetailMargin),
        });
        // With an owner of another type, or none, the views are still built and returned but no
        // outlet is connected.
        if (auto screen = std::dynamic_pointer_cast<UserNotificationCurrentCellViewController>(owner)) {
            screen->m_notifDescrLabel = title;
            screen->m_notifNotesTextViewAsLabel = text;
            screen->m_notifDateLabel = date;
            screen->m_notifLineLabel = line;
            screen->m_readImageView = read;
            screen->m_favoriteImageView = star;
            screen->m_importantImageView = important;
            screen->m_descrLeading = leading;
            screen->m_descrLeadingWithImage = leadingWithImage;
        }
        // The outlets are weak, so the returned root, which holds the other views as subviews, is
        // what keeps them alive.
        return {root};
    }
};

void UserNotificationCurrentCellViewController::registerNib() {
    // The static makes the registration happen once, however often the method is called.
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &UserNotificationCurrentCellViewControllerNib::build);
        return true;
    }();
    (void)registered;
}

const ns::Class& UserNotificationCurrentCellViewController::staticClass() {
    // The lambda is the factory for this class: it creates the screen from its nib and hands it
    // back as a plain object.
    static const ns::Class cls("UserNotificationCurrentCellViewController", &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newFromXib<UserNotificationCurrentCellViewController>());
    });
    return cls;
}
const ns::Class& UserNotificationCurrentCellViewController::objectClass() const { return staticClass(); }

namespace {
// The comma expression turns the void call into a value that can initialize a constant, so the
// registration runs during static initialization. Within one source file this goes from top to
// bottom, so the nib is registered before the class.
[[maybe_unused]] const bool kUserNotificationCurrentCellViewControllerNibRegistered =
    (UserNotificationCurrentCellViewController::registerNib(), true);
[[maybe_unused]] const ns::Class& kUserNotificationCurrentCellViewControllerRegistered =
    UserNotificationCurrentCellViewController::staticClass();
}  // namespace

void UserNotificationCurrentCellViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    const auto& record = m_notification;
    if (auto title = notifDescrLabel()) {
        title->setNumberOfLines(1);
        title->setTextAlignment(ui::TextAlignment::Left);
        // A missing record or a descr that is not a string gives an empty title; the notes below
        // are treated the same way.
        title->setText(record && record->descr().isString() ? record->descr().stringValue() : "");
    }
    if (auto line = notifLineLabel()) line->setText("");
    if (auto text = notifNotesTextViewAsLabel()) {
        text->setEditable(false);
        // The cast first goes down to this class and then up to the delegate interface, because
        // the delegate is a separate base with no direct path from the type that shared_from_this
        // returns. It also means the screen must already be owned by a shared pointer.
        text->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(
            std::static_pointer_cast<UserNotificationCurrentCellViewController>(shared_from_this())));
        text->setText(record && record->notes().isString() ? record->notes().stringValue() : "");
    }
    if (auto date = notifDateLabel())
        date->setText(record ? usernotificationtexts::displayDate(record->fdateactive()) : std::string());
    // The same test decides in applySkin whether the notice icon is visible. The two must agree,
    // or the title would leave a gap for a hidden icon or run under a visible one.
    const bool important = record && usernotificationtexts::isMarked(record->important());
    auto leading = notifDescrLeadingConstraint();
    auto withImage = notifDescrLeadingConstraintWithImageView();
    if (leading && withImage) {
        leading->setPriority(important ? kConstraintOff : kConstraintOn);
        withImage->setPriority(important ? kConstraintOn : kConstraintOff);
    }
    applySkin();
}

void UserNotificationCurrentCellViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // viewDidLoad has set only the plain string; here the raw notes value goes to the helper on
    // each appearance, with the text view as its target. Without a record the empty text stays.
    if (m_notification) usernotificationtexts::showLinkedText(notifNotesTextViewAsLabel(), m_notification->notes());
}

void UserNotificationCurrentCellViewController::viewDidAppear(bool animated) {
    ZOVViewController::viewDidAppear(animated);
}

void UserNotificationCurrentCellViewController::viewDidLayoutSubviews() {
    ZOVViewController::viewDidLayoutSubviews();
    // Returns the text to its top after each layout pass, without animation, so a long
    // notification opens at its first line.
    if (auto text = notifNotesTextViewAsLabel()) text->setContentOffset({0, 0}, false);
}

void UserNotificationCurrentCellViewController::applySkin() {
    ZOVViewController::applySkin();
    // The skin can be applied before the view exists; there are no outlets to paint then, and
    // viewDidLoad calls this method again once there are.
    if (!isViewLoaded()) return;
    UIViewTheme::applyThemeBackgroundColorName(view(), usernotificationtexts::kBackgroundColor);
    for (const auto& v :
         std::initializer_list<std::shared_ptr<ui::View>>{notifDescrLabel(), notifNotesTextViewAsLabel()})
        if (v) UIViewTheme::applyThemeTextColorName(v, usernotificationtexts::kTextColor);
    if (auto line = notifLineLabel())
        UIViewTheme::applyThemeBackgroundColorName(line, usernotificationtexts::kLineColor);
    // The separator line is left out of this list because its background is the line itself.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             notifDescrLabel(), notifNotesTextViewAsLabel(), notifDateLabel(), readImageView(), favoriteImageView(),
             importantImageView()})
        if (v) UIViewTheme::applyThemeBackgroundColorName(v, usernotificationtexts::kClearColor);
    if (auto title = notifDescrLabel()) UIViewTheme::applyThemeFontStyle(title, 5, 3);
    if (auto text = notifNotesTextViewAsLabel()) {
        UIViewTheme::applyThemeFontStyle(text, 2, 3);
        UIViewTheme::applyThemeTintColorName(text, usernotificationtexts::kTextColor, kColorCategoryFont);
    }
    if (auto date = notifDateLabel()) {
        UIViewTheme::applyThemeFontStyle(date, 2, 2);
        UIViewTheme::applyThemeTextColorName(date, usernotificationtexts::kDateTextColor);
    }
    const auto& record = m_notification;
    // Each icon shows only when its mark is set.
    const struct {
        std::shared_ptr<ZOVImageView> view;
        const char* image;
        const char* color;
        bool on;
    } icons[] = {
        {readImageView(), usernotificationtexts::kReadImage, usernotificationtexts::kReadColor,
         record && usernotificationtexts::isMarked(record->reading())},
        {favoriteImageView(), usernotificationtexts::kFavoriteImage, usernotificationtexts::kFavoriteColor,
         record && usernotificationtexts::isMarked(record->favorite())},
        {importantImageView(), usernotificationtexts::kImportantImage, usernotificationtexts::kNoticeIconColor,
         record && usernotificationtexts::isMarked(record->important())},
    };
    // A mark that is off is hidden through its alpha and not removed, so its constraints still
    // hold and the title's right edge stays in place. The image is loaded only for a mark that is
    // on.
    for (const auto& icon : icons) {
        if (!icon.view) continue;
        if (icon.on) {
            icon.view->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(icon.image, AppImageGroups::kUser,
                                                                                    0, icon.color, kColorCategoryBack);
        }
        icon.view->setAlpha(icon.on ? 1 : 0);
    }
}

bool UserNotificationCurrentCellViewController::textViewShouldInteractWithURL(ui::TextView&, const std::string& url,
                                                                              ns::Range) {
    // Returning false for each link keeps the text view from opening it itself; an empty address
    // is ignored, and any other goes to the web page screen.
    if (!url.empty()) openWebViewControllerForURLString(url);
    return false;
}

void UserNotificationCurrentCellViewController::openWebViewControllerForURLString(const std::string& url) {
    // Passes this screen along as the one the web page is opened from.
    usernotificationtexts::openWebPage(url, std::static_pointer_cast<ZOVViewController>(shared_from_this()));
}
