#include "utilities/UserNotificationModelCollectionViewCell.h"

#include <cmath>

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "records/AppImageGroups.h"
#include "records/Notification.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "utilities/UserNotificationTexts.h"
#include "utilities/UserNotificationsViewController.h"

namespace {

constexpr const char* kUnreadColor = "userNotificationsUnReadColor";
constexpr const char* kNoFavoriteColor = "userNotificationsNoFavoriteColor";
constexpr const char* kNoteBackgroundColor = "userNotificationsNoteBackgroundColor";
constexpr const char* kReadTextColor = "userNotificationsReadTextColor";
constexpr const char* kFavoriteTextColor = "userNotificationsFavoriteTextColor";
constexpr const char* kTintDefaultColor = "tintDefaultColor";
constexpr const char* kTextShadowImage = "topShadow";
constexpr const char* kReadKey = "labelRead";
constexpr const char* kUnreadKey = "labelUnread";
constexpr const char* kFavoriteKey = "labelFavorite";

constexpr double kCardMargin = 10;
// The shadow strip along the top of the card's text, and the room the text's first line keeps below it (the text
// scrolls under the strip; at rest no line is crossed by it).
constexpr double kTextShadowHeight = 6;
constexpr double kTextBelowShadow = 3;
constexpr double kCardIconSide = 22;
constexpr double kStatusHeight = 30;

}  // namespace

// The card's nib: the whole card (coloured by the mark a pull changes) with the two status captions at its top and
// bottom edges, and over it the moving part: notice icon and title, read mark and star, date, a line, the text.
// The moving part follows its frame (not constraints), so that a pan can move it.
struct UserNotificationModelCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        using Cell = UserNotificationModelCollectionViewCell;
        auto cell = ui::View::create<Cell>(ui::Rect(0, 0, 200, 320));
        const auto& content = cell->contentView();
        auto whole = ui::View::create<ZOVView>();
        UIViewConstraints::addSubview(content, whole, UIViewConstraints::defaultConstraints());
        auto favoriteCaption = ui::View::create<ZOVLabel>();
        auto readCaption = ui::View::create<ZOVLabel>();
        UIViewConstraints::addSubview(
            whole, favoriteCaption,
            ns::Value{
                {"top", kCardMargin}, {"leading", kCardMargin}, {"trailing", kCardMargin}, {"height", kStatusHeight}});
        UIViewConstraints::addSubview(whole, readCaption,
                                      ns::Value{{"bottom", kCardMargin},
                                                {"leading", kCardMargin},
                                                {"trailing", kCardMargin},
                                                {"height", kStatusHeight}});
        for (const auto& caption : {favoriteCaption, readCaption}) caption->setTextAlignment(ui::TextAlignment::Center);

        auto note = ui::View::create<ZOVView>(whole->bounds());
        note->setTranslatesAutoresizingMaskIntoConstraints(true);
        note->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        whole->addSubview(note);

        auto important = ui::View::create<ZOVImageView>();
        auto title = ui::View::create<ZOVLabel>();
        auto read = ui::View::create<ZOVImageView>();
        auto star = ui::View::create<ZOVImageView>();
        auto date = ui::View::create<ZOVLabel>();
        auto line = ui::View::create<ZOVLabel>();
        auto text = ui::View::create<ZOVTextView>();
        auto shadow = ui::View::create<ZOVImageView>();
        for (const auto& view :
             std::initializer_list<std::shared_ptr<ui::View>>{important, title, read, star, date, line, text, shadow}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            note->addSubview(view);
        }
        auto leading = title->leadingAnchor().constraintEqualToAnchor(note->leadingAnchor(), kCardMargin);
        auto leadingWithImage = title->leadingAnchor().constraintEqualToAnchor(important->trailingAnchor(), 6);
        leading->setPriority(Cell::kConstraintOn);
        leadingWithImage->setPriority(Cell::kConstraintOff);
        ui::LayoutConstraint::activateConstraints({
            important->topAnchor().constraintEqualToAnchor(note->topAnchor(), kCardMargin),
            important->leadingAnchor().constraintEqualToAnchor(note->leadingAnchor(), kCardMargin),
            important->widthAnchor().constraintEqualToConstant(kCardIconSide),
            important->heightAnchor().constraintEqualToConstant(kCardIconSide),
            star->topAnchor().constraintEqualToAnchor(note->topAnchor(), kCardMargin),
            note->trailingAnchor().constraintEqualToAnchor(star->trailingAnchor(), kCardMargin),
            star->widthAnchor().constraintEqualToConstant(kCardIconSide),
            star->heightAnchor().constraintEqualToConstant(kCardIconSide),
            read->topAnchor().constraintEqualToAnchor(star->bottomAnchor(), 4),
            read->trailingAnchor().constraintEqualToAnchor(star->trailingAnchor()),
            read->widthAnchor().constraintEqualToConstant(kCardIconSide),
            read->heightAnchor().constraintEqualToConstant(kCardIconSide),
            title->topAnchor().constraintEqualToAnchor(note->topAnchor(), kCardMargin),
            star->leadingAnchor().constraintEqualToAnchor(title->trailingAnchor(), 6),
            leading,
            leadingWithImage,
            date->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 6),
            date->leadingAnchor().constraintEqualToAnchor(note->leadingAnchor(), kCardMargin),
            read->leadingAnchor().constraintEqualToAnchor(date->trailingAnchor(), 6),
            date->heightAnchor().constraintEqualToConstant(20),
            line->topAnchor().constraintEqualToAnchor(date->bottomAnchor(), 6),
            line->leadingAnchor().constraintEqualToAnchor(note->leadingAnchor(), kCardMargin),
            note->trailingAnchor().constraintEqualToAnchor(line->trailingAnchor(), kCardMargin),
            line->heightAnchor().constraintEqualToConstant(1),
            text->topAnchor().constraintEqualToAnchor(line->bottomAnchor(), 4),
            text->leadingAnchor().constraintEqualToAnchor(note->leadingAnchor(), 4),
            note->trailingAnchor().constraintEqualToAnchor(text->trailingAnchor(), 4),
            note->bottomAnchor().constraintEqualToAnchor(text->bottomAnchor(), 4),
            shadow->topAnchor().constraintEqualToAnchor(text->topAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(text->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(text->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kTextShadowHeight),
        });
        text->textMethods()->setTopInset(kTextShadowHeight + kTextBelowShadow);
        // The title keeps at least one line; the read mark sits under the star, the date takes the rest.
        auto titleHeight = title->heightAnchor().constraintGreaterThanOrEqualToConstant(20);
        titleHeight->setActive(true);

        cell->m_wholeCellView = whole;
        cell->m_notifView = note;
        cell->m_notifDescrLabel = title;
        cell->m_notifNotesTextView = text;
        cell->m_notifDateLabel = date;
        cell->m_notifLineLabel = line;
        cell->m_readStatusLabel = readCaption;
        cell->m_favoriteLabel = favoriteCaption;
        cell->m_readImageView = read;
        cell->m_favoriteImageView = star;
        cell->m_importantImageView = important;
        cell->m_shadowImageView = shadow;
        cell->m_descrLeading = leading;
        cell->m_descrLeadingWithImage = leadingWithImage;
        return {cell};
    }
};

void UserNotificationModelCollectionViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &UserNotificationModelCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool kUserNotificationModelCollectionViewCellNibRegistered =
    (UserNotificationModelCollectionViewCell::registerNib(), true);
}  // namespace

const ns::Class& UserNotificationModelCollectionViewCell::staticClass() {
    static const ns::Class cls("UserNotificationModelCollectionViewCell", &ModelCollectionViewCell::staticClass(), [] {
        return ZOVCollectionViewCell::newFromXibName<UserNotificationModelCollectionViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& UserNotificationModelCollectionViewCell::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kUserNotificationModelCollectionViewCellRegistered =
    UserNotificationModelCollectionViewCell::staticClass();
}  // namespace

std::shared_ptr<UserNotificationModelCollectionViewCell> UserNotificationModelCollectionViewCell::cellSelf() {
    return std::static_pointer_cast<UserNotificationModelCollectionViewCell>(shared_from_this());
}

std::shared_ptr<Notification> UserNotificationModelCollectionViewCell::notification() const {
    return std::dynamic_pointer_cast<Notification>(modelObject());
}

// ---- Set-up ----

void UserNotificationModelCollectionViewCell::awakeFromNib() {
    ModelCollectionViewCell::awakeFromNib();
    if (auto title = notifDescrLabel()) {
        title->setNumberOfLines(3);
        title->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
        title->setTextAlignment(ui::TextAlignment::Left);
        title->setText("");
        title->setAdjustsFontSizeToFitWidth(false);
    }
    std::weak_ptr<UserNotificationModelCollectionViewCell> weak = cellSelf();
    if (auto text = notifNotesTextView()) {
        text->setTextAlignment(ui::TextAlignment::Justified);
        text->setText("");
        text->setEditable(false);
        text->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(cellSelf()));
        auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        tap->setNumberOfTapsRequired(1);
        // A tap on a link is left to the text view (see gestureRecognizerShouldBegin).
        tap->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(cellSelf()));
        m_textTap = tap;
        tap->addTarget(weak, [weak](ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) self->textViewTapRecognized(recognizer);
        });
        text->addGestureRecognizer(tap);
    }
    if (auto note = notifView()) {
        auto pan = ui::GestureRecognizer::create<ui::PanGestureRecognizer>();
        pan->setMaximumNumberOfTouches(1);
        pan->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(cellSelf()));
        pan->addTarget(weak, [weak](ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) self->handlePan(recognizer);
        });
        note->addGestureRecognizer(pan);
        m_pan = pan;
    }
    if (auto whole = wholeCellView()) whole->setClipsToBounds(true);
    if (auto line = notifLineLabel()) line->setText("");
    for (const auto& caption : {readStatusLabel(), favoriteLabel()})
        if (caption) caption->setAlpha(0);
}

void UserNotificationModelCollectionViewCell::applySkin() {
    ModelCollectionViewCell::applySkin();
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{wholeCellView(), notifView()})
        if (view) UIViewTheme::applyThemeBackgroundColorName(view, kNoteBackgroundColor);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{notifDescrLabel(), notifNotesTextView()})
        if (view) UIViewTheme::applyThemeTextColorName(view, usernotificationtexts::kTextColor);
    // The card's colour shows through its labels, text and icons.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             notifDescrLabel(), notifNotesTextView(), notifDateLabel(), readStatusLabel(), favoriteLabel(),
             readImageView(), favoriteImageView(), importantImageView(), shadowImageView()})
        if (view) UIViewTheme::applyThemeBackgroundColorName(view, usernotificationtexts::kClearColor);
    if (auto title = notifDescrLabel()) UIViewTheme::applyThemeFontStyle(title, 5, 3);
    if (auto text = notifNotesTextView()) {
        UIViewTheme::applyThemeFontStyle(text, 2, 3);
        // Links in the text's own colour (underlined), which reads on the card.
        UIViewTheme::applyThemeTintColorName(text, usernotificationtexts::kTextColor, kColorCategoryFont);
    }
    if (auto caption = readStatusLabel()) {
        UIViewTheme::applyThemeFontStyle(caption, 2, 4);
        UIViewTheme::applyThemeTextColorName(caption, kReadTextColor);
    }
    if (auto caption = favoriteLabel()) {
        UIViewTheme::applyThemeFontStyle(caption, 2, 4);
        UIViewTheme::applyThemeTextColorName(caption, kFavoriteTextColor);
    }
    if (auto date = notifDateLabel()) {
        UIViewTheme::applyThemeFontStyle(date, 2, 2);
        UIViewTheme::applyThemeTextColorName(date, usernotificationtexts::kDateTextColor);
    }
    if (auto line = notifLineLabel())
        UIViewTheme::applyThemeBackgroundColorName(line, usernotificationtexts::kLineColor);
    if (auto read = readImageView())
        read->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            usernotificationtexts::kReadImage, AppImageGroups::kUser, 0, kTintDefaultColor, kColorCategoryFont);
    if (auto star = favoriteImageView())
        star->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            usernotificationtexts::kFavoriteImage, AppImageGroups::kUser, 0, usernotificationtexts::kFavoriteColor,
            kColorCategoryBack);
    if (auto important = importantImageView())
        important->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            usernotificationtexts::kImportantImage, AppImageGroups::kUser, 0, usernotificationtexts::kNoticeIconColor,
            kColorCategoryBack);
    if (auto shadow = shadowImageView()) {
        shadow->applyThemeBackgroundImageName(kTextShadowImage, kImageGroupGlobal);
        // The strip runs along the whole top of the text.
        shadow->setContentMode(ui::ViewContentMode::ScaleToFill);
    }
    if (modelObject()) updateUI();
}

void UserNotificationModelCollectionViewCell::applyLanguage() {
    ModelCollectionViewCell::applyLanguage();
    if (auto caption = favoriteLabel()) caption->applyTranslationKey(kFavoriteKey);
    if (auto text = notifNotesTextView()) {
        text->setCustomAttributedText(std::nullopt);
        text->setText("");
    }
    if (modelObject()) updateUI();
}

void UserNotificationModelCollectionViewCell::prepareForReuse() {
    ModelCollectionViewCell::prepareForReuse();
    // A reused card starts at rest, whatever its last record was doing.
    if (m_panReported) {
        if (auto note = notifView()) note->setCenter(m_rememberedCenter);
        reportPanOver();
    }
    m_reachedChangeStatus = false;
}

// ---- Drawing ----

void UserNotificationModelCollectionViewCell::updateUI() {
    auto record = notification();
    if (!record) return;
    if (auto title = notifDescrLabel()) title->setText(record->descr().isString() ? record->descr().stringValue() : "");
    if (auto text = notifNotesTextView()) {
        usernotificationtexts::showLinkedText(text, record->notes());
        std::weak_ptr<ZOVTextView> weakText = text;
        ns::dispatchAsync(ns::mainQueue(), [weakText] {
            if (auto view = weakText.lock()) view->setContentOffset({0, 0}, false);
        });
    }
    if (auto date = notifDateLabel()) date->setText(usernotificationtexts::displayDate(record->fdateactive()));
    const bool important = usernotificationtexts::isMarked(record->important());
    if (auto icon = importantImageView()) icon->setAlpha(important ? 1 : 0);
    auto leading = notifDescrLeadingConstraint();
    auto withImage = notifDescrLeadingConstraintWithImageView();
    if (leading && withImage) {
        leading->setPriority(important ? kConstraintOff : kConstraintOn);
        withImage->setPriority(important ? kConstraintOn : kConstraintOff);
    }
    m_panDirection = kPlainDisplay;
    updateUIOrModelForUpdateFlag(true);
}

void UserNotificationModelCollectionViewCell::setViewToStatusRead(bool read) {
    auto record = notification();
    if (auto caption = favoriteLabel()) caption->setAlpha(0);
    if (auto star = favoriteImageView())
        star->setAlpha(record && usernotificationtexts::isMarked(record->favorite()) ? 1 : 0);
    if (auto caption = readStatusLabel()) caption->setAlpha(1);
    const char* colorName = read ? usernotificationtexts::kReadColor : kUnreadColor;
    if (auto whole = wholeCellView()) UIViewTheme::applyThemeBackgroundColorName(whole, colorName);
    if (auto caption = readStatusLabel()) {
        const char* key = read ? kReadKey : kUnreadKey;
        ui::View::transition(
            caption, kStatusCaptionDuration, ui::ViewAnimationOptionTransitionCrossDissolve,
            [caption, key] { caption->applyTranslationKey(key); }, nullptr);
    }
    if (auto mark = readImageView()) mark->applyThemeTintColorName(colorName, kColorCategoryBack);
}

void UserNotificationModelCollectionViewCell::setViewToStatusFavorite(bool favorite) {
    if (auto caption = readStatusLabel()) caption->setAlpha(0);
    if (auto star = favoriteImageView()) star->setAlpha(favorite ? 1 : 0);
    if (auto caption = favoriteLabel()) caption->setAlpha(favorite ? 1 : 0);
    if (auto whole = wholeCellView())
        UIViewTheme::applyThemeBackgroundColorName(whole,
                                                   favorite ? usernotificationtexts::kFavoriteColor : kNoFavoriteColor);
}

void UserNotificationModelCollectionViewCell::updateUIOrModelForUpdateFlag(bool showOnly) {
    auto record = notification();
    if (!record) return;
    const bool favoriteMark = m_panDirection == kPanDown;
    const bool current = usernotificationtexts::isMarked(favoriteMark ? record->favorite() : record->reading());
    if (showOnly) {
        favoriteMark ? setViewToStatusFavorite(current) : setViewToStatusRead(current);
        return;
    }
    const bool toggled = !current;
    if (favoriteMark) {
        record->setFavorite(toggled ? 1 : 0);
        setViewToStatusFavorite(toggled);
    } else {
        record->setReading(toggled ? 1 : 0);
        setViewToStatusRead(toggled);
    }
    if (auto d = userNotifCollectionDelegate()) d->addModelsToUpdate(record);
}

// ---- Pans ----

bool UserNotificationModelCollectionViewCell::linkAtTouchOf(ui::GestureRecognizer& recognizer) const {
    auto text = notifNotesTextView();
    if (!text || !text->attributedText()) return false;
    const std::size_t index = text->characterIndexForPoint(recognizer.locationInView(text.get()));
    return index < text->attributedText()->length() &&
           !text->attributedText()->attributeAtIndex(ns::kLinkAttributeName, index, nullptr).isNull();
}

bool UserNotificationModelCollectionViewCell::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    if (dynamic_cast<ui::LongPressGestureRecognizer*>(&recognizer)) return false;
    if (&recognizer == m_textTap.lock().get()) return !linkAtTouchOf(recognizer);
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan) return true;
    const ui::Point velocity = pan->velocityInView(wholeCellView().get());
    m_panDirection = velocity.y > 0 ? kPanDown : kPanUp;
    return std::fabs(velocity.y) > std::fabs(velocity.x);
}

void UserNotificationModelCollectionViewCell::handlePan(ui::GestureRecognizer& recognizer) {
    auto note = notifView();
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!note || !pan) return;
    switch (recognizer.state()) {
        case ui::GestureRecognizerState::Began: {
            ++m_panNumber;
            m_panReported = true;
            m_reachedChangeStatus = false;
            if (auto d = userNotifCollectionDelegate()) d->setCellPanGestureIsOn(true);
            m_rememberedCenter = note->center();
            updateUIOrModelForUpdateFlag(true);
            break;
        }
        case ui::GestureRecognizerState::Changed: {
            if (!m_panReported) break;
            const ui::Point translation = pan->translationInView(wholeCellView().get());
            note->setCenter({m_rememberedCenter.x, m_rememberedCenter.y + translation.y});
            const ui::Rect frame = note->frame();
            if (std::fabs(frame.origin.y) > frame.size.height * kToggleFraction && !m_reachedChangeStatus) {
                m_reachedChangeStatus = true;
                updateUIOrModelForUpdateFlag(false);
            }
            break;
        }
        case ui::GestureRecognizerState::Ended:
        case ui::GestureRecognizerState::Cancelled:
        case ui::GestureRecognizerState::Failed:
            if (m_panReported) finishPan();
            break;
        default:
            break;
    }
}

void UserNotificationModelCollectionViewCell::finishPan() {
    const std::uint64_t number = m_panNumber;
    std::weak_ptr<UserNotificationModelCollectionViewCell> weak = cellSelf();
    const ui::Point center = m_rememberedCenter;
    ui::View::animate(
        kSpringBackDuration,
        [weak, center] {
            auto self = weak.lock();
            if (!self) return;
            for (const auto& caption : {self->readStatusLabel(), self->favoriteLabel()})
                if (caption) caption->setAlpha(0);
            if (auto note = self->notifView()) note->setCenter(center);
        },
        [weak, number, center](bool) {
            auto self = weak.lock();
            // A newer pan of this card, or a reuse, has taken over.
            if (!self || self->m_panNumber != number || !self->m_panReported) return;
            // Even when the animation was cut short, the card ends at rest.
            if (auto note = self->notifView()) note->setCenter(center);
            if (self->m_reachedChangeStatus) {
                self->m_reachedChangeStatus = false;
                ns::dispatchAsync(ns::mainQueue(), [weak] {
                    auto cell = weak.lock();
                    if (!cell) return;
                    if (auto d = cell->userNotifCollectionDelegate()) d->executeSegmentControlAction();
                });
            }
            self->reportPanOver();
        });
}

void UserNotificationModelCollectionViewCell::reportPanOver() {
    if (!m_panReported) return;
    m_panReported = false;
    if (auto d = userNotifCollectionDelegate()) d->setCellPanGestureIsOn(false);
}

// ---- Text and links ----

void UserNotificationModelCollectionViewCell::textViewTapRecognized(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Recognized) return;
    if (auto d = userNotifCollectionDelegate()) d->executeTextViewTapGesture(*this);
}

bool UserNotificationModelCollectionViewCell::textViewShouldInteractWithURL(ui::TextView&, const std::string& url,
                                                                            ns::Range) {
    if (!url.empty()) openWebViewControllerForURLString(url);
    return false;
}

void UserNotificationModelCollectionViewCell::openWebViewControllerForURLString(const std::string& url) {
    usernotificationtexts::openWebPage(url, parentViewController());
}
