#include "shell/AttendanceUsersCollectionViewCell.h"

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "records/AppImageGroups.h"
#include "records/Iuser.h"
#include "shell/ShellHelpers.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr double kUserPhotoSide = 80;
constexpr double kPhotoTop = 8;
constexpr double kNameGap = 6;
constexpr double kNameHeight = 26;
constexpr double kSideMargin = 8;
// Image themes of the photo: the login frame, then the round bordered fill.
constexpr std::int64_t kPhotoFrameTheme = 1;
constexpr std::int64_t kPhotoRoundTheme = 4;
constexpr const char* kPhotoBorderColor = "loginUserPhotoBorder";
constexpr const char* kLoginUserNameFont = "labelLoginUserName";
constexpr const char* kInitialLoginNameColor = "loginUserNameTextColor";
constexpr const char* kPhoneNameColor = "loginActionButtonTextColor";
constexpr const char* kTabletNameColor = "loginActionButtonColor";

}  // namespace

// The view tree: the photo centred at the top, the name under it across the cell.
struct AttendanceUsersCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<AttendanceUsersCollectionViewCell>();
        const auto& content = cell->contentView();
        auto photo = ui::View::create<ZOVImageView>();
        auto name = ui::View::create<ZOVLabel>();
        photo->setTranslatesAutoresizingMaskIntoConstraints(false);
        photo->setClipsToBounds(true);
        name->setTranslatesAutoresizingMaskIntoConstraints(false);
        name->setTextAlignment(ui::TextAlignment::Center);
        // A long name shrinks rather than being cut.
        name->setAdjustsFontSizeToFitWidth(true);
        name->setMinimumScaleFactor(0.6);
        content->addSubview(photo);
        content->addSubview(name);
        ui::LayoutConstraint::activateConstraints({
            photo->topAnchor().constraintEqualToAnchor(content->topAnchor(), kPhotoTop),
            photo->centerXAnchor().constraintEqualToAnchor(content->centerXAnchor()),
            photo->widthAnchor().constraintEqualToConstant(kUserPhotoSide),
            photo->heightAnchor().constraintEqualToConstant(kUserPhotoSide),
            name->topAnchor().constraintEqualToAnchor(photo->bottomAnchor(), kNameGap),
            name->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kSideMargin),
            name->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kSideMargin),
            name->heightAnchor().constraintEqualToConstant(kNameHeight),
        });
        cell->m_userPhotoImageView = photo;
        cell->m_userNameLabel = name;
        return {cell};
    }
};

namespace {
const bool kAttendanceUsersCollectionViewCellNibRegistered = (AttendanceUsersCollectionViewCell::registerNib(), true);
}  // namespace

void AttendanceUsersCollectionViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &AttendanceUsersCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kAttendanceUsersCollectionViewCellNibRegistered;
}

void AttendanceUsersCollectionViewCell::loadWithIuserCode(const std::optional<std::string>& code) {
    setIuserCode(code);
    applySkin();
}

void AttendanceUsersCollectionViewCell::setIuserCode(const std::optional<std::string>& code) {
    m_iuserCode = code;
    showPhoto();
    if (auto name = userNameLabel()) name->setText(code ? Iuser::getDescrForIuserCode(*code) : std::string());
}

void AttendanceUsersCollectionViewCell::showPhoto() {
    auto photo = userPhotoImageView();
    if (!photo) return;
    std::shared_ptr<Iuser> user = m_iuserCode ? Iuser::cachedIuserWithCode(*m_iuserCode) : nullptr;
    // Without a user the record layer answers the skin's default picture of the user image group.
    photo->setImage(Iuser::getProfilePhotoImageForIuser(user.get(), Iuser::kDefaultProfileImagePicture));
}

void AttendanceUsersCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    // The view shows the screen's card behind it.
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeBackgroundColorName(self, shellhelpers::kClearColor);
    UIViewTheme::applyThemeBackgroundColorName(contentView(), shellhelpers::kClearColor);
    if (auto photo = userPhotoImageView()) {
        UIViewTheme::applyTheme(photo, kPhotoFrameTheme);
        UIViewTheme::applyTheme(photo, kPhotoRoundTheme);
        photo->applyThemeBorderColorName(kPhotoBorderColor);
        // The default picture belongs to the skin: a skin change brings the new skin's picture.
        showPhoto();
    }
    if (auto name = userNameLabel()) {
        UIViewTheme::applyThemeBackgroundColorName(name, shellhelpers::kClearColor);
        UIViewTheme::applyThemeFontName(name, kLoginUserNameFont);
        const char* colour = m_isInitialLogin                  ? kInitialLoginNameColor
                             : GlobalMethods::isIphoneDevice() ? kPhoneNameColor
                                                               : kTabletNameColor;
        UIViewTheme::applyThemeTextColorName(name, colour);
    }
}
