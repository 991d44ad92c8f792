// AttendanceUsersCollectionViewCell: the small user view at the top of the attendance start and end screens: the
// user's photo in a round frame over the user's name.
//
//     auto user = ZOVCollectionViewCell::newFromXib<AttendanceUsersCollectionViewCell>();
//     user->setIsInitialLogin(true);              // the login's look of the name
//     user->loadWithIuserCode(std::string("U1"));
//
// A known user shows the photo (or the default picture) and the description; a code that is not in the user
// table shows the code as the name and the picture "iuserImage"; no code shows that picture and no name.
// The nib "AttendanceUsersCollectionViewCell" is registered in code when the library loads.
//
// Ownership: the outlets are weak (the cell's view tree holds them). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVCollectionViewCell.h"

class ZOVImageView;
class ZOVLabel;

class AttendanceUsersCollectionViewCell : public ZOVCollectionViewCell {
public:
    static std::string xibName() { return "AttendanceUsersCollectionViewCell"; }
    // Registers the nib (done once when the library loads).
    static void registerNib();

    const std::optional<std::string>& iuserCode() const { return m_iuserCode; }
    // Stores the code and fills the photo and the name (see above).
    void setIuserCode(const std::optional<std::string>& code);
    // setIuserCode, then the skin again.
    void loadWithIuserCode(const std::optional<std::string>& code);

    bool isInitialLogin() const { return m_isInitialLogin; }
    // Chooses the name's colour at the next applySkin.
    void setIsInitialLogin(bool initial) { m_isInitialLogin = initial; }

    std::shared_ptr<ZOVImageView> userPhotoImageView() const { return m_userPhotoImageView.lock(); }
    std::shared_ptr<ZOVLabel> userNameLabel() const { return m_userNameLabel.lock(); }

    // The photo's round frame and border, the name's font and colour (by isInitialLogin and the device).
    void applySkin() override;

private:
    friend struct AttendanceUsersCollectionViewCellNib;
    // Puts the photo of the current code (or the default picture of the selected skin) in the photo view.
    void showPhoto();

    std::optional<std::string> m_iuserCode;
    bool m_isInitialLogin{false};
    std::weak_ptr<ZOVImageView> m_userPhotoImageView;
    std::weak_ptr<ZOVLabel> m_userNameLabel;
};
