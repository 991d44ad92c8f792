// The yes and no buttons of a consent question (the terms page, a term variable dialog, the term acceptance screen):
// one place for how a tap moves their selected states and which answer it gives, and for showing a stored answer.
// A question asked with a single check box has lost its no button: its yes box, tapped again, is cleared, which
// declines.
//
//     if (auto answer = consentanswers::answerForTap(tapped, yesButton, noButton)) record->setAccepted_term(*answer);
//
// Threads: main thread only, as the views.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ns/Value.h"

class ZOVButton;
namespace ui {
class View;
class LayoutConstraint;
}  // namespace ui

namespace consentanswers {

// The term's check button setting (view_check_button) of a question asked with the yes box only.
inline constexpr std::int64_t kSingleCheckBox = 2;
// The side of an answer box, in points.
inline constexpr double kBoxSide = 30;

// Updates both buttons for a tap on one of them and answers 1 (accepted) or 0 (declined); none when the tap changes
// nothing (the selected yes while a no button exists, the selected no, or a button that is neither).
std::optional<std::int64_t> answerForTap(const std::shared_ptr<ZOVButton>& tapped,
                                         const std::shared_ptr<ZOVButton>& yes, const std::shared_ptr<ZOVButton>& no);

// Selects the buttons for a stored answer: neither while it is unanswered (absent or below 0), otherwise yes for a
// true value and no for a false one. Either button may be missing.
void showAnswer(const ns::Value& answer, const std::shared_ptr<ZOVButton>& yes, const std::shared_ptr<ZOVButton>& no);

// The constraints of an answer row, laid out from `center` (a zero-width anchor the caller places): the yes box and its
// title, then the no box and its title, each box 30 points square, each button over its box.
std::vector<std::shared_ptr<ui::LayoutConstraint>> answerRowConstraints(const std::shared_ptr<ui::View>& center,
                                                                        const std::shared_ptr<ui::View>& yesBox,
                                                                        const std::shared_ptr<ui::View>& yesTitle,
                                                                        const std::shared_ptr<ui::View>& noBox,
                                                                        const std::shared_ptr<ui::View>& noTitle,
                                                                        const std::shared_ptr<ui::View>& yes,
                                                                        const std::shared_ptr<ui::View>& no);

}  // namespace consentanswers
