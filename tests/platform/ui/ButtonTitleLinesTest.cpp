// A button's title that may take several lines wraps within the width the button leaves it (its insets and image
// taken off) and keeps every word; a one-line title keeps one line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

TEST(ButtonTitleLines, ATitleAllowedTwoLinesWrapsInsteadOfBeingCut) {
    const std::string title = "Unread messages";
    const auto font = ui::Font::systemFontOfSize(12);
    const ui::Float oneLine = ui::sizeWithFont(title, font).width;
    ASSERT_GT(oneLine, 60);
    for (const int lines : {1, 2}) {
        SCOPED_TRACE(lines);
        auto button = ui::View::create<ui::Button>(ui::Rect(0, 0, 70, 40), ui::ButtonType::Custom);
        button->titleLabel()->setFont(font);
        button->titleLabel()->setNumberOfLines(lines);
        button->titleLabel()->setLineBreakMode(lines == 1 ? ui::LineBreakMode::ByTruncatingTail
                                                          : ui::LineBreakMode::ByWordWrapping);
        button->setTitleEdgeInsets({0, 5, 0, 5});
        button->setTitle(title, ui::ControlStateNormal);
        button->layoutIfNeeded();
        const ui::Rect frame = button->titleLabel()->frame();
        EXPECT_LE(frame.maxX(), 65.0);
        EXPECT_GE(frame.minX(), 5.0);
        const ui::Rect text = button->titleLabel()->textRectForBounds(button->titleLabel()->bounds(), lines);
        if (lines == 1) {
            EXPECT_LT(frame.height(), 2 * font->lineHeight()) << "one line";
        } else {
            EXPECT_GE(frame.height(), 2 * font->lineHeight() - 1) << "two lines tall";
            EXPECT_LE(frame.height(), 40.0);
            EXPECT_GE(text.height(), 2 * font->lineHeight() - 1) << "the words wrap onto a second line";
        }
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
