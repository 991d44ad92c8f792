#include "ui/MessageBar.h"

#include <algorithm>

#include "ns/Timer.h"
#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr Float kBannerPadding = 12;
constexpr Float kLineGap = 4;
constexpr Float kBannerTitleSize = 15;
constexpr Float kDescriptionSize = 14;

ColorPtr backgroundFor(MessageBarType type) {
    switch (type) {
        case MessageBarType::Error:
            return Color::rgba(0.78, 0.16, 0.16, 0.96);
        case MessageBarType::Success:
            return Color::rgba(0.12, 0.52, 0.25, 0.96);
        case MessageBarType::Info:
            break;
    }
    return Color::rgba(0.11, 0.33, 0.62, 0.96);
}

std::shared_ptr<Label> bannerLabel(const std::string& text, FontPtr font) {
    auto label = View::create<Label>();
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(Color::whiteColor());
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Left);
    return label;
}

// The banner for the window: full width, under the status bar (the window's top safe-area inset), as high as its
// text needs.
std::shared_ptr<View> makeBanner(const MessageBar::Message& message, const Window& window) {
    const Float width = window.bounds().size.width;
    const Float top = window.safeAreaInsets().top;
    const Float textWidth = std::max<Float>(width - 2 * kBannerPadding, 1);
    auto banner = View::create<View>();
    banner->setBackgroundColor(backgroundFor(message.type));
    banner->setAutoresizingMask(ViewAutoresizingFlexibleWidth);

    Float y = top + kBannerPadding;
    for (const auto& [text, font] : {std::pair{message.title, Font::boldSystemFontOfSize(kBannerTitleSize)},
                                     std::pair{message.description, Font::systemFontOfSize(kDescriptionSize)}}) {
        if (text.empty()) continue;
        auto label = bannerLabel(text, font);
        const Size fits = label->sizeThatFits(Size(textWidth, 10000));
        label->setFrame(Rect(kBannerPadding, y, textWidth, fits.height));
        label->setAutoresizingMask(ViewAutoresizingFlexibleWidth);
        banner->addSubview(label);
        y += fits.height + kLineGap;
    }
    banner->setFrame(Rect(0, 0, width, y - kLineGap + kBannerPadding));
    return banner;
}

}  // namespace

MessageBar& MessageBar::sharedMessageBar() {
    static auto* bar = new MessageBar;  // never destroyed: its timer may outlive static destruction order
    return *bar;
}

void MessageBar::showMessage(const std::string& title, const std::string& description, MessageBarType type,
                             double duration) {
    m_waiting.push_back({title, description, type, duration});
    if (!m_current) showNext();
}

std::optional<MessageBar::Message> MessageBar::currentMessage() const { return m_current; }

void MessageBar::showNext() {
    while (!m_waiting.empty()) {
        Message message = std::move(m_waiting.front());
        m_waiting.pop_front();
        auto window = Application::sharedApplication().keyWindow();
        if (!window) continue;
        m_view = makeBanner(message, *window);
        window->addSubview(m_view);
        m_current = std::move(message);
        m_timer = ns::Timer::scheduledTimer(std::max(0.0, m_current->duration), false, [this](ns::Timer&) {
            m_timer.reset();
            hideCurrent();
            showNext();
        });
        return;
    }
}

void MessageBar::hideCurrent() {
    if (m_timer) m_timer->invalidate();
    m_timer.reset();
    if (m_view) m_view->removeFromSuperview();
    m_view.reset();
    m_current.reset();
}

void MessageBar::hideAll() {
    m_waiting.clear();
    hideCurrent();
}

}  // namespace ui
