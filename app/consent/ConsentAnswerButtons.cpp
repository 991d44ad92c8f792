#include "consent/ConsentAnswerButtons.h"

#include "ZOVClasses/ZOVButton.h"

namespace consentanswers {

std::optional<std::int64_t> answerForTap(const std::shared_ptr<ZOVButton>& tapped, const std::shared_ptr<ZOVButton>& yes,
                                         const std::shared_ptr<ZOVButton>& no) {
    if (!tapped) return std::nullopt;
    if (tapped == yes) {
        if (!yes->isSelected()) {
            yes->setSelected(true);
            if (no) no->setSelected(false);
            return 1;
        }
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
    const bool unanswered = answer.isNull() || answer.integerValue() < 0;
    if (yes) yes->setSelected(!unanswered && answer.boolValue());
    if (no) no->setSelected(!unanswered && !answer.boolValue());
}

}  // namespace consentanswers
