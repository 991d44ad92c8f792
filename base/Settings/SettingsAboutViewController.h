// SettingsAboutViewController: the About screen of the settings: the product's picture and title, its version,
// the copyright, the maker's web site (tapping the caption opens it) and the device identifier, hidden until the
// maker's logo is tapped (a second tap hides it again).
//
//     auto about = SettingsAboutViewController::newSettingsAboutViewController();   // storyboard "Settings"
//     navigation->pushViewController(about, true);
//
// Ownership: the delegate is weak; the outlets belong to the view tree. Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVViewController.h"

class ZOVImageView;
class ZOVLabel;

// Told when the About screen's Back button was tapped. Optional.
class SettingsAboutViewControllerDelegate {
public:
    virtual ~SettingsAboutViewControllerDelegate() = default;
    virtual void didAboutControllerDoneButtonTapped() {}
};

class SettingsAboutViewController : public ZOVViewController {
public:
    // The maker's web site, opened by the site caption and marked in it.
    static constexpr const char* kMakerSiteAddress = "www.orvan-zov.example";
    // How long the device identifier takes to fade in or out.
    static constexpr double kFadeSeconds = 0.8;

    static std::optional<std::string> storyboardName() { return "Settings"; }
    static std::optional<std::string> storyboardIdentifier() { return "SettingsAboutViewControllerStoryboardID"; }
    // Registers the scene with the storyboard registry (done once, also by newSettingsAboutViewController).
    static void registerStoryboardScene();
    // A new About screen from its storyboard.
    static std::shared_ptr<SettingsAboutViewController> newSettingsAboutViewController();

    // The pop, then the delegate's didAboutControllerDoneButtonTapped.
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // Asks the platform to open the maker's web site.
    void pushAction();
    // Fades the device identifier in (when hidden) or out.
    void fadeinpdalabel();

    std::shared_ptr<SettingsAboutViewControllerDelegate> settingsAboutDelegate() const {
        return m_settingsAboutDelegate.lock();
    }
    void setSettingsAboutDelegate(const std::shared_ptr<SettingsAboutViewControllerDelegate>& d) {
        m_settingsAboutDelegate = d;
    }
    std::shared_ptr<ZOVLabel> appTitleLabel() const { return m_appTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> versionLabel() const { return m_versionLabel.lock(); }
    std::shared_ptr<ZOVLabel> copyrightLabel() const { return m_copyrightLabel.lock(); }
    std::shared_ptr<ZOVLabel> pdaLabel() const { return m_pdaLabel.lock(); }
    std::shared_ptr<ZOVImageView> logoImageView() const { return m_logoImageView.lock(); }
    std::shared_ptr<ZOVImageView> orvanImageView() const { return m_orvanImageView.lock(); }
    std::shared_ptr<ZOVLabel> siteLabel() const { return m_siteLabel.lock(); }

    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    void loadView() override;

private:
    std::weak_ptr<SettingsAboutViewControllerDelegate> m_settingsAboutDelegate;
    std::weak_ptr<ZOVLabel> m_appTitleLabel;
    std::weak_ptr<ZOVLabel> m_versionLabel;
    std::weak_ptr<ZOVLabel> m_copyrightLabel;
    std::weak_ptr<ZOVLabel> m_pdaLabel;
    std::weak_ptr<ZOVImageView> m_logoImageView;
    std::weak_ptr<ZOVImageView> m_orvanImageView;
    std::weak_ptr<ZOVLabel> m_siteLabel;
};
