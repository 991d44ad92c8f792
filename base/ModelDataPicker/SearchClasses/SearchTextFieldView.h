// SearchTextFieldView: the search field of the lists: a SearchBarTextField with a small search button in a strip
// at its trailing edge. Every edit of the field is reported to several listeners at once
// (SearchViewTextFieldDelegate, held weakly, called in the order they were added). With shouldHaveHideView the
// field starts folded against the button; tapping the button shows it and begins editing, tapping it again
// empties it, reports a clear to the listeners, ends editing and collapses it.
//
//     auto search = ui::View::create<SearchTextFieldView>(ui::Rect(0, 0, 320, 50));
//     search->addMultiDelegate(list);                 // list: an ns::Object and a SearchViewTextFieldDelegate
//     search->setShouldHaveHideView(true);            // optional: start collapsed
//
// Its content comes from the nib "SearchTextFieldView" (registered in code when the library loads), loaded with
// the view as owner and pinned to the view's edges. The view is the field's delegate and text delegate; a
// yes-or-no question is answered by the last listener that answers it, YES when none does.
// Ownership: the view holds its content, its listener list and the field's leading constraint; the field, the
// button and its strip are held weakly (the view tree owns them). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/SearchClasses/SearchViewTextFieldDelegate.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/TextField.h"

class MultiDelegateMethods;
class SearchBarTextField;
class ZOVButton;
namespace ui {
class LayoutConstraint;
}

class SearchTextFieldView : public ZOVView, public ui::TextFieldDelegate, public ZOVTextMethodsDelegate {
public:
    // The nib of the view's content.
    static constexpr const char* kNibName = "SearchTextFieldView";
    // How long the field takes to show or hide.
    static constexpr double kHideUnhideAnimationDuration = 0.35;
    // The width of the strip that carries the hide button.
    static constexpr double kHideViewWidth = 44;

    // ---- Listeners ----
    // Made empty on first read.
    std::shared_ptr<MultiDelegateMethods> delegateMethods();
    // Adds the listener (held weakly) unless it is null or already added; it must also be a
    // SearchViewTextFieldDelegate to hear anything.
    void addMultiDelegate(const std::shared_ptr<ns::Object>& listener);
    void removeMultiDelegate(const std::shared_ptr<ns::Object>& listener);

    // ---- Outlets (connected by the nib) ----
    const std::shared_ptr<ZOVView>& contentView() const { return m_contentView; }
    std::shared_ptr<ZOVButton> hideUnhideViewButton() const { return m_hideUnhideViewButton.lock(); }
    std::shared_ptr<ZOVView> hideSearchTextFieldView() const { return m_hideSearchTextFieldView.lock(); }
    std::shared_ptr<SearchBarTextField> searchTextField() const { return m_searchTextField.lock(); }
    // Active while the field is shown.
    const std::shared_ptr<ui::LayoutConstraint>& searchTextFieldToSuperviewLeading() const {
        return m_searchTextFieldToSuperviewLeading;
    }
    std::shared_ptr<ui::LayoutConstraint> searchTextFieldToSuperviewTrailing() const {
        return m_searchTextFieldToSuperviewTrailing.lock();
    }
    void setHideUnhideViewButton(const std::shared_ptr<ZOVButton>& button);
    void setHideSearchTextFieldView(const std::shared_ptr<ZOVView>& view) { m_hideSearchTextFieldView = view; }
    void setSearchTextField(const std::shared_ptr<SearchBarTextField>& field) { m_searchTextField = field; }
    void setSearchTextFieldToSuperviewLeading(std::shared_ptr<ui::LayoutConstraint> constraint) {
        m_searchTextFieldToSuperviewLeading = std::move(constraint);
    }
    void setSearchTextFieldToSuperviewTrailing(const std::shared_ptr<ui::LayoutConstraint>& constraint) {
        m_searchTextFieldToSuperviewTrailing = constraint;
    }

    // ---- Showing and hiding ----
    bool shouldHaveHideView() const { return m_shouldHaveHideView; }
    // YES collapses the field at once (leading constraint released, not visible, opacity 0); NO only stores it.
    void setShouldHaveHideView(bool hide);
    bool searchTextFieldViewVisible() const { return m_searchTextFieldViewVisible; }
    // The hide button's action: toggles the field, only when shouldHaveHideView is set.
    void didHideUnhideButtonButtonTapped(ui::Control* sender);

    // ---- Set-up and theme hooks (subclasses call the base first) ----
    // The field's delegate becomes the view, content and strip clip, then applyLanguage and applySkin.
    virtual void commonInit();
    void applySkin() override;
    void applyLanguage() override;
    void postInit() override;
    void awakeFromNib() override;

    // ---- As the field's delegate ----
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldEndEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                const std::string& replacement) override;
    bool textFieldShouldClear(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    // As its text delegate: forwarded only when the sender is a text field.
    std::optional<bool> editTextViewShouldClear(ui::View& editTextView) override;
    void editTextViewDidTextChangedTo(ui::View& editTextView, const std::string& text,
                                      const std::optional<std::string>& previous) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    // The answer of the last listener that answers `ask`; YES when none does.
    template <class Ask>
    bool askListeners(Ask&& ask);
    template <class Tell>
    void tellListeners(Tell&& tell);

    std::shared_ptr<ZOVView> m_contentView;
    std::shared_ptr<MultiDelegateMethods> m_delegateMethods;
    std::weak_ptr<ZOVButton> m_hideUnhideViewButton;
    std::weak_ptr<ZOVView> m_hideSearchTextFieldView;
    std::weak_ptr<SearchBarTextField> m_searchTextField;
    std::shared_ptr<ui::LayoutConstraint> m_searchTextFieldToSuperviewLeading;
    std::weak_ptr<ui::LayoutConstraint> m_searchTextFieldToSuperviewTrailing;
    bool m_shouldHaveHideView{false};
    bool m_searchTextFieldViewVisible{true};
};
