// CustomerProfileHeaderReusableView: the collapsible header of one section of a customer profile page in accordion
// mode: the section's title (translated, upper-cased, spaced), an arrow that turns when the section opens, and an
// add or edit button that shows only while the section is open and its action is enabled. A tap anywhere on the
// header selects the section; a tap on the button asks for the section's action.
//
//     auto header = std::static_pointer_cast<CustomerProfileHeaderReusableView>(
//         collection.dequeueReusableSupplementaryView(ui::kCollectionElementKindSectionHeader, identifier, path));
//     header->applyHeaderTitle("labelCustomerDetails");
//     header->setDelegate(page);                 // held weakly
//     header->setSection(2);
//     header->setIsOpened(true);
//     header->setIsTypeAdd(false);               // the edit image
//     header->setIsAddEditActionEnabled(true);
//
// The page reconfigures a header every time it dequeues one. Ownership: the header owns its translation object; the
// delegate and the nib's views are held weakly. Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVCollectionReusableView.h"
#include "ZOVClasses/ZOVTranslationViewMethods.h"

class CustomerProfileHeaderReusableView;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class TapGestureRecognizer;
}

// What an accordion header tells its page; both operations are optional.
class CustomerProfileHeaderReusableViewDelegate {
public:
    virtual ~CustomerProfileHeaderReusableViewDelegate() = default;
    // A tap on the header.
    virtual void customerProfileHeaderReusableViewDidSelected(CustomerProfileHeaderReusableView& header) {
        (void)header;
    }
    // A tap on the header's add or edit button.
    virtual void customerProfileHeaderReusableViewDidButtonTapped(CustomerProfileHeaderReusableView& header,
                                                                  const std::shared_ptr<ZOVButton>& button) {
        (void)header, (void)button;
    }
};

class CustomerProfileHeaderReusableView : public ZOVCollectionReusableView, public TranslationViewMethodsDelegate {
public:
    static constexpr const char* kNibName = "CustomerProfileHeaderReusableView";
    static std::string xibName() { return kNibName; }
    // Registers the nib (done once, also when the library loads).
    static void registerNib();
    // The letter spacing of the title.
    static constexpr double kTitleKern = 2.0;

    // ---- Configuration ----
    std::shared_ptr<CustomerProfileHeaderReusableViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<CustomerProfileHeaderReusableViewDelegate>& delegate) {
        m_delegate = delegate;
    }
    std::int64_t section() const { return m_section; }
    void setSection(std::int64_t section) { m_section = section; }
    bool isOpened() const { return m_isOpened; }
    // Open: the button may show, the arrow turns by pi, the title and background take the open colours.
    virtual void setIsOpened(bool opened);
    bool isTypeAdd() const { return m_isTypeAdd; }
    // The button's image: add or edit (changed only when the type changes).
    virtual void setIsTypeAdd(bool typeAdd);
    bool isAddEditActionEnabled() const { return m_isAddEditActionEnabled; }
    // The button's alpha: 1 enabled, 0 not.
    virtual void setIsAddEditActionEnabled(bool enabled);

    // The title's translation key; the translated text arrives through the translation object.
    void applyHeaderTitle(const std::string& key);
    // The header's translation object, made on first use with the header as its object.
    std::shared_ptr<ZOVTranslationViewMethods> translation();
    // A non-empty text: upper-cased, spaced by kTitleKern; an empty one: the key itself.
    void translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods& methods,
                                                      const std::optional<std::string>& text, const std::string& key,
                                                      const std::string& type, std::int64_t status) override;

    // ---- Actions ----
    void didHeaderTapped();
    void didOpenEditViewsButtonTapped(const std::shared_ptr<ZOVButton>& sender);

    // ---- Outlets ----
    std::shared_ptr<ZOVLabel> headerLabel() const { return m_headerLabel.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVImageView> buttonImageView() const { return m_buttonImageView.lock(); }
    std::shared_ptr<ZOVButton> openEditViewButton() const { return m_openEditViewButton.lock(); }

    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerProfileHeaderReusableViewNib;

    void applyOpenState();
    void applyButtonImage();

    std::weak_ptr<CustomerProfileHeaderReusableViewDelegate> m_delegate;
    std::int64_t m_section{0};
    bool m_isOpened{false};
    bool m_isTypeAdd{false};
    bool m_isAddEditActionEnabled{false};
    std::shared_ptr<ZOVTranslationViewMethods> m_translation;
    std::shared_ptr<ui::TapGestureRecognizer> m_tap;

    std::weak_ptr<ZOVLabel> m_headerLabel;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVImageView> m_buttonImageView;
    std::weak_ptr<ZOVButton> m_openEditViewButton;
};
