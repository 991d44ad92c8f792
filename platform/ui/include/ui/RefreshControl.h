// A pull-to-refresh control: a spinner with an optional caption, shown above a scroll view's content. When the
// user pulls, the control starts refreshing and sends value-changed; the owner ends it with endRefreshing().
// beginRefreshing() by code starts it without sending anything, as on the platform.
//
//     auto refresh = ui::View::create<ui::RefreshControl>(ui::Rect(0, 0, 320, 60));
//     refresh->addAction([](ui::Control& c, ui::Event*) { reload(); }, ui::ControlEventValueChanged);
//     ... refresh->endRefreshing();
//
// The pull itself belongs to the scroll view holding the control: it (or the host, or a test) calls pull() when
// the content is dragged down past the threshold. A downward drag of kPullDistance on the control itself counts
// as a pull too. tintColor() colours the spinner.
// Threads: main thread only.
#pragma once
#include <optional>

#include "ns/AttributedString.h"
#include "ui/Control.h"

namespace ui {

class RefreshControl : public Control {
public:
    static constexpr Float kPullDistance = 60;

    bool isRefreshing() const { return m_refreshing; }
    void beginRefreshing();
    void endRefreshing();

    // What a pull past the threshold does: while not refreshing, starts refreshing and sends value-changed.
    void pull(Event* event = nullptr);

    const std::optional<ns::AttributedString>& attributedTitle() const { return m_attributedTitle; }
    void setAttributedTitle(std::optional<ns::AttributedString> title);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    bool beginTracking(Touch& touch, Event* event) override;
    bool continueTracking(Touch& touch, Event* event) override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    std::optional<ns::AttributedString> m_attributedTitle;
    Float m_trackStartY{0};
    bool m_refreshing{false};
};

}  // namespace ui
