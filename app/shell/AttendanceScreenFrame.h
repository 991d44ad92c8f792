// AttendanceScreenFrame: what the attendance start and end screens share: the frame of their view (a background
// picture filling the screen, and a card centred in the safe area holding the user view at its top, the screen's
// own rows under it and the action button at its bottom), the user view, the look the frame takes (initial login,
// phone or tablet) and the shape of the card's text fields.
//
// A screen derives from it next to ZOVViewController; its nib builds the frame around the screen's rows and hands
// the views over, its viewDidLoad puts the user view in place and its applySkin applies the frame's skin before
// its own rows':
//
//     // In the nib:
//     AttendanceScreenFrame::Views views = AttendanceScreenFrame::buildViews({{status, 44}, {store, 44}}, 14);
//     screen->setFrameViews(views);        // the outlets below
//     return {views.root};
//     // viewDidLoad: embedUserView();   applySkin: applyFrameSkin(), then the rows.
//
// Ownership: the outlets are weak (the view hierarchy holds the views); the user view and the constraints are
// strong. Main thread only, like all view work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ns/Value.h"

class AttendanceUsersCollectionViewCell;
class ZOVButton;
class ZOVImageView;
class ZOVTextField;
class ZOVView;
namespace ui {
class LayoutConstraint;
class View;
}  // namespace ui

class AttendanceScreenFrame {
public:
    // ---- Configuration ----
    // The initial login's look (the card on the login's background) instead of the user's.
    bool isInitialLogin() const { return m_isInitialLogin; }
    void setIsInitialLogin(bool initial) { m_isInitialLogin = initial; }
    // The user's photo and name at the card's top; null before the view loads.
    const std::shared_ptr<AttendanceUsersCollectionViewCell>& userView() const { return m_userView; }

    // ---- Outlets (null before the view loads) ----
    std::shared_ptr<ZOVView> mainView() const;
    std::shared_ptr<ZOVView> mainBackgroundView() const;
    std::shared_ptr<ZOVView> userViewContainer() const;
    // Null once a look has removed it.
    std::shared_ptr<ZOVImageView> backgroundImageView() const;
    std::shared_ptr<ZOVButton> doneButton() const;
    std::shared_ptr<ui::LayoutConstraint> userViewContainerHeightConstraint() const {
        return m_userViewContainerHeight;
    }
    std::shared_ptr<ui::LayoutConstraint> mainViewBottomConstraint() const { return m_mainViewBottom; }
    std::shared_ptr<ui::LayoutConstraint> mainViewCenterYConstraint() const { return m_mainViewCenterY; }

    // ---- Building the frame (the screens' nibs) ----
    // A row of the card under the user view: the view and its height.
    struct Row {
        std::shared_ptr<ui::View> view;
        double height;
    };
    // The frame's views and the constraints a look changes, as buildViews made them.
    struct Views {
        std::shared_ptr<ZOVView> root;
        std::shared_ptr<ZOVImageView> background;
        std::shared_ptr<ZOVView> main;
        std::shared_ptr<ZOVView> card;
        std::shared_ptr<ZOVView> userContainer;
        std::shared_ptr<ZOVButton> done;
        std::shared_ptr<ui::LayoutConstraint> userHeight;
        std::shared_ptr<ui::LayoutConstraint> top;
        std::shared_ptr<ui::LayoutConstraint> bottom;
        std::shared_ptr<ui::LayoutConstraint> centerY;
        // The card's inner spacing, top to bottom: the padding above the user view, the gaps under it and between
        // the rows, the padding under the action button.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> spacing;
        double rowGap{0};
    };
    // Builds the frame with the rows one under the other between the user view and the action button, `rowGap`
    // points apart, each across the card, and switches its constraints on. The card keeps inside the safe area:
    // where it is short of room (the initial login's container on the start-up screen, under the logo) the user
    // view gives way, down to kMinimumUserViewHeight. The rows are added to the card's view;
    // their own subviews and constraints are the caller's.
    static Views buildViews(const std::vector<Row>& rows, double rowGap);

    // The height of the card's text fields and of rows like them.
    static constexpr double kFieldHeight = 44;
    // The least height of the user view when the card is short of room.
    static constexpr double kMinimumUserViewHeight = 72;
    // Layer theme 31: corners of five points with a hairline border.
    static constexpr std::int64_t kRoundedCornersLayerTheme = 31;
    // An editable field's colours on the card.
    static constexpr const char* kEditableFieldBackgroundColor = "loginButtonColor";
    static constexpr const char* kEditableFieldTextColor = "loginUsernamePasswordLineColor";

protected:
    AttendanceScreenFrame() = default;
    virtual ~AttendanceScreenFrame() = default;

    // Keeps the built views as the outlets.
    void setFrameViews(const Views& views);
    // Makes the user view and puts it in its container, skinned for the look (viewDidLoad).
    void embedUserView();
    // The skin of the frame for the look: the user view's height, the card, the background picture (kept only for
    // a user's look on a phone), the action button and the user view.
    void applyFrameSkin();
    // A card's text field: its text inset and rounded corners.
    static void applyFieldShape(const std::shared_ptr<ZOVTextField>& field);
    // The text of a text column; "" for null and for a value of another kind.
    static std::string textOf(const ns::Value& value);

private:
    bool m_isInitialLogin{false};
    std::shared_ptr<AttendanceUsersCollectionViewCell> m_userView;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_mainBackgroundView;
    std::weak_ptr<ZOVView> m_userViewContainer;
    std::weak_ptr<ZOVImageView> m_backgroundImageView;
    std::weak_ptr<ZOVButton> m_doneButton;
    std::shared_ptr<ui::LayoutConstraint> m_userViewContainerHeight;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewTop;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewBottom;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewCenterY;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_cardSpacing;
    double m_rowGap{0};
};
