// A web view stand-in: keeps the address it was given and loads nothing. It draws a plain background with the
// address as a line of grey text, so that a screen that shows it renders honestly. Real page loading is not part
// of the stand-in yet.
//
//     auto web = ui::View::create<ui::WebView>(ui::Rect(0, 0, 320, 480));
//     web->loadURL("https://example.org/terms");
//     web->url();                                      // "https://example.org/terms"
//
// Ownership and threads: as every view (held by shared_ptr, main thread only).
#pragma once

#include <string>

#include "ns/URLSession.h"
#include "ui/View.h"

namespace ui {

class WebView : public View {
public:
    WebView();

    // Keeps the address (as given; an empty one clears it) and loads nothing.
    void loadURL(const std::string& address);
    // Keeps the request's address and loads nothing.
    void loadRequest(const ns::URLRequest& request);
    // The address last given, or "" before any.
    const std::string& url() const { return m_url; }
    // Nothing is ever loading.
    bool isLoading() const { return false; }
    void stopLoading() {}
    // How many times an address was given (a reload counts as one): lets tests see that a screen asked.
    int loadCount() const { return m_loadCount; }
    void reload();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    std::string m_url;
    int m_loadCount{0};
};

}  // namespace ui
