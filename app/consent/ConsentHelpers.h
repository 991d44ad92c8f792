// What the consent screens and cells share: the skin names of the edit screens they stand on, the look of their
// check boxes, the translation keys more than one of them shows, and small view and record helpers.
//
//     UIViewTheme::applyThemeBackgroundColorName(view, std::string(consenthelpers::kEditBackgroundColor));
//     consenthelpers::removeView(termNoButton());   // nothing for a missing view
//
// Threads: main thread only, as the views.
#pragma once

#include <cstdint>
#include <memory>

#include "records/CommunicationWay.h"
#include "ui/View.h"

namespace consenthelpers {

// The edit screens' colours.
inline constexpr const char* kEditBackgroundColor = "editBackgroundColor";
inline constexpr const char* kEditLabelsColor = "editLabelsColor";
inline constexpr const char* kEditTextColor = "editTextFontColor";
inline constexpr const char* kTermsSectionHeaderColor = "editTermsSectionHeader";
inline constexpr const char* kClearColor = "clearBackgroundColor";

// A field's error mark: its text colour and the icon tinted in it.
inline constexpr const char* kErrorColor = "errorLabelColor";
inline constexpr const char* kErrorImage = "errorImage";

// A check box: the box in the progress bar's colour with corners of 5 pt (layer theme 31), its button showing the
// completed mark in the completed colour (background category) while selected.
inline constexpr const char* kSelectedImage = "completedImageView";
inline constexpr const char* kSelectedTint = "progressBarCompletedBackgroundColor";
inline constexpr std::int64_t kSelectedTintCategory = 2;
inline constexpr const char* kBoxColor = "progressBarBackgroundColor";
inline constexpr std::int64_t kBoxLayerTheme = 31;

// Layer theme 10: a 1-pt border.
inline constexpr std::int64_t kBorderLayerTheme = 10;

// Font style 4, demi-bold (the skin's bold is style 5).
inline constexpr std::int64_t kDemiBoldFontStyle = 4;

// The clear-signature button's tint: theme colour 6 of the background category.
inline constexpr std::int64_t kClearSignatureTint = 6;

// Translation keys.
inline constexpr const char* kReadMoreKey = "labelReadMore";
inline constexpr const char* kLoadingProgressKey = "progressLoading";
inline constexpr const char* kTermsAndSignatureTitleKey = "labelTermsAndSignature";

inline void removeView(const std::shared_ptr<ui::View>& view) {
    if (view) view->removeFromSuperview();
}

// A channel's answer as its hasSelected holds it: 1 accepted, 0 declined or unanswered, -1 not available to the
// customer; 0 when it holds no number.
inline std::int64_t selectionStateOf(const CommunicationWay& way) {
    const ns::Value& value = way.hasSelected();
    return value.isNumber() ? value.integerValue() : 0;
}

}  // namespace consenthelpers
