// LanguageSelectionView: the language chooser of the customer-facing screens (customer form, new-customer pages,
// consent, consultation, document reader): the chosen language's flag, its name and an arrow; a tap opens the list
// of the offered languages (a popover on tablets, a sheet from the bottom on phones) and the choice is told to the
// delegate.
//
//     auto chooser = LanguageSelectionView::create(ui::Rect(0, 0, 145, 44));
//     ns::Error error;
//     if (chooser->initializeLanguageSelectionViewForLanguagesCodes({"el", "en"}, "en", &error)) {
//         chooser->setContainerViewController(screen);         // presents the list
//         chooser->setLanguageSelectionDelegate(screen);       // told of a choice
//     }
//
// Ownership: the choices are owned; the container screen, the delegate and the subviews are held weakly.
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Error.h"

class ModelDataPickerObject;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVViewController;
class LanguageSelectionView;

class LanguageSelectionViewDelegate {
public:
    virtual ~LanguageSelectionViewDelegate() = default;
    // A language other than the shown one was chosen in the list.
    virtual void languageSelectionViewDidSelectLanguage(LanguageSelectionView& /*view*/, const std::string& /*code*/) {}
};

class LanguageSelectionView : public ZOVView, public ModelDataPickerViewControllerDelegate {
public:
    using Choice = std::shared_ptr<ModelDataPickerObject>;

    // Widths of the flag and of the arrow, and the label's gap to each.
    static constexpr double kFlagWidth = 30;
    static constexpr double kArrowWidth = 15;
    static constexpr double kLabelGap = 5;
    // The list: popover width, its largest height, and the sheet's room for its bar on phones.
    static constexpr double kPopoverWidth = 200;
    static constexpr double kPopoverMaxHeight = 600;
    static constexpr double kSheetBarHeight = 65;

    // A chooser with its subviews built.
    static std::shared_ptr<LanguageSelectionView> create(const ui::Rect& frame = {});

    // Builds the choices of the codes and selects the current language's. Answers false (error: empty domain, code
    // -1) when no choice could be built; the earlier choices then stay.
    bool initializeLanguageSelectionViewForLanguagesCodes(const std::vector<std::string>& codes,
                                                          const std::string& currentLanguage, ns::Error* error);
    // The same with the settings' language as the current one.
    bool initializeLanguageSelectionViewForLanguagesCodes(const std::vector<std::string>& codes, ns::Error* error);

    // Selects the choice of that code without telling the delegate; nothing for no code, the shown code, or a code
    // that is not offered.
    void applySelectedLanguage(const std::optional<std::string>& code);
    const Choice& selectedLanguageObject() const { return m_selectedLanguageObject; }
    // Stores and shows the choice (name and flag).
    void setSelectedLanguageObject(const Choice& choice);
    const std::vector<Choice>& languagesObjectArray() const { return m_languagesObjectArray; }
    // The codes of the choices in order; nullopt when there are none.
    std::optional<std::vector<std::string>> getLanguagesCodesArray() const;

    // Makes the chooser inert: no touches, no arrow.
    void hasSingleLanguage();
    // The arrow points up.
    void shouldHaveUpArrowButton();
    // Opens the list (nothing without a container screen or without a shown choice).
    void didSelectButtonTapped();

    std::shared_ptr<ZOVViewController> containerViewController() const { return m_container.lock(); }
    void setContainerViewController(const std::shared_ptr<ZOVViewController>& screen) { m_container = screen; }
    std::shared_ptr<LanguageSelectionViewDelegate> languageSelectionDelegate() const { return m_delegate.lock(); }
    void setLanguageSelectionDelegate(const std::shared_ptr<LanguageSelectionViewDelegate>& d) { m_delegate = d; }
    bool isManual() const { return m_isManual; }
    void setIsManual(bool manual) { m_isManual = manual; }

    std::shared_ptr<ZOVImageView> leftImageView() const { return m_leftImageView.lock(); }
    std::shared_ptr<ZOVImageView> rightImageView() const { return m_rightImageView.lock(); }
    std::shared_ptr<ZOVLabel> languageDescrLabel() const { return m_languageDescrLabel.lock(); }
    std::shared_ptr<ZOVButton> selectButton() const { return m_selectButton.lock(); }

    // The list's answer: a choice other than the shown one is shown and told to the delegate.
    void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                  ns::Array selection) override;

    void applySkin() override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void buildSubviews();
    void applyArrowImage();
    Choice makeChoice(const std::string& code, const ns::Value& titles, const std::optional<std::string>& language);

    std::vector<Choice> m_languagesObjectArray;
    Choice m_selectedLanguageObject;
    std::weak_ptr<ZOVImageView> m_leftImageView;
    std::weak_ptr<ZOVImageView> m_rightImageView;
    std::weak_ptr<ZOVLabel> m_languageDescrLabel;
    std::weak_ptr<ZOVButton> m_selectButton;
    std::weak_ptr<ZOVViewController> m_container;
    std::weak_ptr<LanguageSelectionViewDelegate> m_delegate;
    std::string m_arrowImageName{"downArrowButton"};
    bool m_isManual{false};
};
