#include "ui/WebView.h"

#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

namespace ui {

namespace {
constexpr Float kAddressMargin = 12;
constexpr Float kAddressFontSize = 12;
}  // namespace

WebView::WebView() = default;

void WebView::initialize() {
    View::initialize();
    setBackgroundColor(Color::whiteColor());
}

void WebView::loadURL(const std::string& address) {
    m_url = address;
    ++m_loadCount;
    setNeedsDisplay();
}

void WebView::loadRequest(const ns::URLRequest& request) { loadURL(request.url().absoluteString()); }

void WebView::reload() {
    if (!m_url.empty()) ++m_loadCount;
}

void WebView::drawRect(GraphicsContext& context, const Rect& /*rect*/) {
    if (m_url.empty()) return;
    const Rect b = bounds();
    const Float width = b.width() - 2 * kAddressMargin;
    if (width <= 0) return;
    TextDefaults d;
    d.font = Font::systemFontOfSize(kAddressFontSize);
    d.color = Color::grayColor();
    d.alignment = TextAlignment::Center;
    d.lineBreakMode = LineBreakMode::ByTruncatingMiddle;
    TextLayout layout(m_url, d);
    layout.setWidth(width);
    layout.setNumberOfLines(1);
    layout.draw(context, Rect(b.minX() + kAddressMargin, b.minY() + kAddressMargin, width, layout.size().height));
}

const ns::Class& WebView::staticClass() {
    static const ns::Class cls("WKWebView", &View::staticClass());
    return cls;
}
const ns::Class& WebView::objectClass() const { return staticClass(); }

}  // namespace ui
