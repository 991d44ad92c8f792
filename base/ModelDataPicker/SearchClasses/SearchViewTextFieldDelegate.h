// SearchViewTextFieldDelegate: what a listener of a search field view (SearchTextFieldView) hears. Every operation
// is optional and gets the search field view first. A yes-or-no question answers std::nullopt when the listener
// does not implement it (the default), so that the view can tell "not answered" from an answer: the view takes the
// answer of the last listener that gives one, and YES when none does.
//
//     class CustomerList : public ns::Object, public SearchViewTextFieldDelegate {
//         void searchTextFieldViewTextFieldDidTextChangedTo(SearchTextFieldView&, ui::TextField&,
//                                                           const std::string& text,
//                                                           const std::optional<std::string>&) override {
//             filter(text);
//         }
//     };
//     searchView->addMultiDelegate(list);   // the listener must be an ns::Object; it is held weakly
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "ns/Strings.h"

class SearchTextFieldView;
namespace ui {
class TextField;
}

class SearchViewTextFieldDelegate {
public:
    virtual ~SearchViewTextFieldDelegate() = default;

    // Before an edit of the text replaces the UTF-16 range with the replacement.
    virtual std::optional<bool> searchTextFieldViewTextFieldShouldChangeCharactersInRange(
        SearchTextFieldView& /*view*/, ui::TextField& /*field*/, ns::Range /*range*/,
        const std::string& /*replacement*/) {
        return std::nullopt;
    }
    // Before editing begins.
    virtual std::optional<bool> searchTextFieldViewTextFieldShouldBeginEditing(SearchTextFieldView& /*view*/,
                                                                               ui::TextField& /*field*/) {
        return std::nullopt;
    }
    // Before the clear button empties the field, and when the hide button collapses (and empties) it.
    virtual std::optional<bool> searchTextFieldViewTextFieldShouldClear(SearchTextFieldView& /*view*/,
                                                                        ui::TextField& /*field*/) {
        return std::nullopt;
    }
    // On the Return key; NO keeps the field editing.
    virtual std::optional<bool> searchTextFieldViewTextFieldShouldReturn(SearchTextFieldView& /*view*/,
                                                                         ui::TextField& /*field*/) {
        return std::nullopt;
    }
    virtual void searchTextFieldViewTextFieldDidBeginEditing(SearchTextFieldView& /*view*/, ui::TextField& /*field*/) {}
    virtual void searchTextFieldViewTextFieldDidEndEditing(SearchTextFieldView& /*view*/, ui::TextField& /*field*/) {}
    // After every change of the text by the user, with the new text and the previous one (none when there was
    // none yet).
    virtual void searchTextFieldViewTextFieldDidTextChangedTo(SearchTextFieldView& /*view*/, ui::TextField& /*field*/,
                                                              const std::string& /*text*/,
                                                              const std::optional<std::string>& /*previous*/) {}
    // Inside the show or hide animation of the field, with the new visibility.
    virtual void searchTextFieldViewAnimateHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView& /*view*/,
                                                                                        bool /*visible*/) {}
    // When the show or hide animation has ended, with the new visibility.
    virtual void searchTextFieldViewDidHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView& /*view*/,
                                                                                    bool /*visible*/) {}
};
