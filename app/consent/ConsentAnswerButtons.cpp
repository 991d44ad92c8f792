/*
 * Turns taps on a yes/no pair into answers and shows stored answers on the same buttons. The
 * buttons' selected flags are the only state: showAnswer sets them from a record, and answerForTap
 * reads them to judge a tap, then moves them. A stored answer therefore has to be shown before the
 * first tap is judged. Layout is separate: answerRowConstraints only builds the constraints.
 */
#include "consent/ConsentAnswerButtons.h"

#include "ZOVClasses/ZOVButton.h"
#include "ui/LayoutConstraint.h"
#include "ui/View.h"

namespace consentanswers {

std::optional<std::int64_t> answerForTap(const std::shared_ptr<ZOVButton>& tapped,
                                         const std::shared_ptr<ZOVButton>& yes, const std::shared_ptr<ZOVButton>& no) {
    // Must come first: with a missing yes button, a null tap would equal it and the next lines
    // would call through null. Past this check, a button equal to the tapped one exists.
    if (!tapped) return std::nullopt;
    if (tapped == yes) {
        if (!yes->isSelected()) {
            yes->setSelected(true);
            if (no) no->setSelected(false);
            return 1;
        }
        // Without a no button the yes box toggles: starting from cleared, successive taps answer
        // 1, 0, 1.
        if (!no) {
            yes->setSelected(false);
            return 0;
        }
        return std::nullopt;
    }
    if (tapped == no && !no->isSelected()) {
        no->setSelected(true);
        if (yes) yes->setSelected(false);
        return 0;
    }
    return std::nullopt;
}

void showAnswer(const ns::Value& answer, const std::shared_ptr<ZOVButton>& yes, const std::shared_ptr<ZOVButton>& no) {
    // The null test runs first, so a missing answer is not taken for a declined one. A stored -1
    // clears both buttons.
    const bool unanswered = answer.isNull() || answer.integerValue() < 0;
    if (yes) yes->setSelected(!unanswered && answer.boolValue());
    if (no) no->setSelected(!unanswered && !answer.boolValue());
}

// The seven views are used unchecked, so none may be null. The caller activates the returned
// constraints, once the views share an ancestor.
std::vector<std::shared_ptr<ui::LayoutConstraint>> answerRowConstraints(const std::shared_ptr<ui::View>& center,
                                                                        const std::shared_ptr<ui::View>& yesBox,
                                                                        const std::shared_ptr<ui::View>& yesTitle,
                                                                        const std::shared_ptr<ui::View>& noBox,
                                                                        const std::shared_ptr<ui::View>& noTitle,
                                                                        const std::shared_ptr<ui::View>& yes,
                                                                        const std::shared_ptr<ui::View>& no) {
    // The fixed title width keeps the no box in place whatever the text: it starts 30 + 8 + 60 +
    // 16 = 114 points after center, and the row ends at 114 + 30 + 8 + 60 = 212.
    constexpr double kAnswerTitleWidth = 60;
    return {
        center->widthAnchor().constraintEqualToConstant(0),
        center->heightAnchor().constraintEqualToConstant(kBoxSide),
        yesBox->leadingAnchor().constraintEqualToAnchor(center->trailingAnchor()),
        yesBox->centerYAnchor().constraintEqualToAnchor(center->centerYAnchor()),
        yesBox->widthAnchor().constraintEqualToConstant(kBoxSide),
        yesBox->heightAnchor().constraintEqualToConstant(kBoxSide),
        yesTitle->leadingAnchor().constraintEqualToAnchor(yesBox->trailingAnchor(), 8),
        yesTitle->centerYAnchor().constraintEqualToAnchor(center->centerYAnchor()),
        yesTitle->widthAnchor().constraintEqualToConstant(kAnswerTitleWidth),
        noBox->leadingAnchor().constraintEqualToAnchor(yesTitle->trailingAnchor(), 16),
        noBox->centerYAnchor().constraintEqualToAnchor(center->centerYAnchor()),
        noBox->widthAnchor().constraintEqualToConstant(kBoxSide),
        noBox->heightAnchor().constraintEqualToConstant(kBoxSide),
        noTitle->leadingAnchor().constraintEqualToAnchor(noBox->trailingAnchor(), 8),
        noTitle->centerYAnchor().constraintEqualToAnchor(center->centerYAnchor()),
        noTitle->widthAnchor().constraintEqualToConstant(kAnswerTitleWidth),
        yes->leadingAnchor().constraintEqualToAnchor(yesBox->leadingAnchor()),
        yes->trailingAnchor().constraintEqualToAnchor(yesBox->trailingAnchor()),
        yes->topAnchor().constraintEqualToAnchor(yesBox->topAnchor()),
        yes->bottomAnchor().constraintEqualToAnchor(yesBox->bottomAnchor()),
        no->leadingAnchor().constraintEqualToAnchor(noBox->leadingAnchor()),
        no->trailingAnchor().constraintEqualToAnchor(noBox->trailingAnchor()),
        no->topAnchor().constraintEqualToAnchor(noBox->topAnchor()),
        no->bottomAnchor().constraintEqualToAnchor(noBox->bottomAnchor()),
    };
}

}  // namespace consentanswers
