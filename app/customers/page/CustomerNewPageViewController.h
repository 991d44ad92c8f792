// CustomerNewPageViewController: the paged screen in which a new customer is entered in a club. Its pages are the
// customer form and the consultation and recommendation editors, as far as the menu list's "customerNewPageMenu"
// names them and their customer sub-modules are active. It hands the pages the customer, club and language, offers a
// language selector in its bar when the store asks for one, and passes Cancel and Save to the customer form.
//
//     auto pages = ZOVViewController::newFromXib<CustomerNewPageViewController>();
//     pages->setClubCode("GOLD");
//     TopContainerViewController::presentVC(pages, true, 1, from);
//
// The properties are set before the view loads: the pages are wired once, when they are made. They can also be set
// by key ("customer", "topContainerViewController", "clubCode", "atModelsArray").
// The form page drives this screen's bar: it enables Save, and Cancel and Save reach it. Without a form page, Save
// does nothing and Cancel closes the screen's modal container. The consultation page may refuse to be left.
// Ownership: the screen holds the customer strongly (its pages weakly); the pages are the paged screen's, the screen
// refers to them weakly. Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PageMenu/PageMenuViewController.h"
#include "customers/page/LanguageSelectionView.h"

class Customer;
class CustomerEditViewController;
class NEBOrmModel;

class CustomerNewPageViewController : public PageMenuViewController, public LanguageSelectionViewDelegate {
public:
    static constexpr const char* kMenuIdentifier = "customerNewPageMenu";
    // Where the segments sit in the top area (tablets).
    static constexpr double kTopMenuLeading = 170;
    static constexpr double kTopMenuTrailing = 170;
    // The language selector: its frame when made, its place in the bar.
    static constexpr double kLanguageSelectorWidth = 60;
    static constexpr double kLanguageSelectorHeight = 44;
    static constexpr double kLanguageSelectorBarWidth = 145;
    static constexpr double kLanguageSelectorBarSpace = 25;
    static constexpr std::uint64_t kLanguageSelectorBarIndex = 1;

    std::shared_ptr<Customer> customer() const { return m_customer; }
    void setCustomer(const std::shared_ptr<Customer>& customer) { m_customer = customer; }
    const std::string& clubCode() const { return m_clubCode; }
    void setClubCode(std::string club) { m_clubCode = std::move(club); }
    const std::vector<std::shared_ptr<NEBOrmModel>>& atModelsArray() const { return m_atModelsArray; }
    void setAtModelsArray(std::vector<std::shared_ptr<NEBOrmModel>> activities) {
        m_atModelsArray = std::move(activities);
    }
    // Empty until set or until the view loads (then the screen's current language).
    const std::string& selectedLanguage() const { return m_selectedLanguage; }
    void setSelectedLanguage(std::string language) { m_selectedLanguage = std::move(language); }
    bool isNewCustomer() const { return m_isNewCustomer; }
    void setIsNewCustomer(bool isNew) { m_isNewCustomer = isNew; }
    std::uint64_t selectedPageIndex() const { return m_selectedPageIndex; }
    void setSelectedPageIndex(std::uint64_t index) { m_selectedPageIndex = index; }
    std::uint64_t selectedSection() const { return m_selectedSection; }
    void setSelectedSection(std::uint64_t section) { m_selectedSection = section; }
    // A result slot kept for the screen's openers.
    const ns::Value& returnedDictionary() const { return m_returnedDictionary; }
    void setReturnedDictionary(ns::Value dictionary) { m_returnedDictionary = std::move(dictionary); }

    // The pages, once made (null when the menu list or the modules leave them out).
    std::shared_ptr<CustomerEditViewController> customerEditViewController() const {
        return m_customerEditViewController.lock();
    }
    std::shared_ptr<ZOVViewController> customerCategoriesViewController() const {
        return m_customerCategoriesViewController.lock();
    }
    std::shared_ptr<ZOVViewController> customerPersonalRecommendationViewController() const {
        return m_customerPersonalRecommendationViewController.lock();
    }
    // The selector in the bar; null when the store names no languages or they give no choice.
    std::shared_ptr<LanguageSelectionView> languageSelectionView() const { return m_languageSelectionView; }

    // The menu identifier and the segments' place.
    void postInit() override;
    // The base's items whose customer sub-module is active (an item without a module identifier is left out).
    MenuItemList getMenuItemsArray() override;
    // After the base: each page is handed what it needs (see the .cpp) and listens to the modal container.
    void setViewControllersArray(ViewControllerList pages) override;

    // Cancel: the form's, else the modal container closes with nothing. Save: the form's, else nothing.
    void didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // The consultation page may be left only when it says so.
    bool pageViewControllerShouldUnSelectViewController(PageViewController& pageViewController,
                                                        const ui::ViewControllerPtr& controller, std::uint64_t index,
                                                        std::uint64_t newIndex) override;
    // Every page takes the chosen language; selectedLanguage keeps its first value.
    void languageSelectionViewDidSelectLanguage(LanguageSelectionView& view, const std::string& code) override;

    // The title: adding or editing, as the form page says.
    void viewWillAppearForFirstTime() override;
    // Beside the language selector the title shrinks to fit.
    void viewWillAppear(bool animated) override;
    // The base's, then the edit screens' background.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    void addLanguageSelectionView();

    std::shared_ptr<Customer> m_customer;
    std::string m_clubCode;
    std::vector<std::shared_ptr<NEBOrmModel>> m_atModelsArray;
    std::string m_selectedLanguage;
    bool m_isNewCustomer{false};
    std::uint64_t m_selectedPageIndex{0};
    std::uint64_t m_selectedSection{0};
    ns::Value m_returnedDictionary;
    std::weak_ptr<CustomerEditViewController> m_customerEditViewController;
    std::weak_ptr<ZOVViewController> m_customerCategoriesViewController;
    std::weak_ptr<ZOVViewController> m_customerPersonalRecommendationViewController;
    std::shared_ptr<LanguageSelectionView> m_languageSelectionView;
};
