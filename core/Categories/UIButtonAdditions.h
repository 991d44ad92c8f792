// Helpers the platform's button class gains for every button.
//
//     UIButtonAdditions::drawImageViewOnRight(button);   // the image shows right of the title
//
// Static functions whose first argument is the button. A null button is ignored. Main thread only.
#pragma once

#include <memory>

namespace ui {
class Button;
}

class UIButtonAdditions {
public:
    UIButtonAdditions() = delete;

    // Mirrors the button horizontally and mirrors its title label and image view back, so that the image sits right
    // of the title while both still read the right way round. Replaces the three views' transforms.
    static void drawImageViewOnRight(const std::shared_ptr<ui::Button>& button);
};
