// ShellHelpers: what several shell screens and services share (not a public interface): skin names of the login and
// attendance screens, the store setting that demands the PIN, views made for constraints, and the text of a server
// procedure's argument.
//
//     auto label = shellhelpers::makeConstrainedView<ZOVLabel>();
//     sql += " @pda = N'" + shellhelpers::procedureLiteralBody(globals->pda()) + "'";
//
// Threads: the views on the main thread only; the rest from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "records/RecordHelpers.h"
#include "ui/View.h"

namespace shellhelpers {

// Skin names.
inline constexpr const char* kClearColor = "clearBackgroundColor";
// The background image of the login and attendance screens (global image group).
inline constexpr const char* kLoginBackgroundImage = "appLoginBackground";
// Layer theme 20: the shadow of the logged-in users' cards and list.
inline constexpr std::int64_t kShadowLayerTheme = 20;

// The progress text shown while the screens load.
inline constexpr const char* kLoadingProgressKey = "progressLoading";

// The store's user check (req_pass_iuser) that demands the PIN.
inline constexpr std::int64_t kPinStoreUserCheck = 2;

// A new view of the class, placed by constraints (its autoresizing mask is not translated into constraints).
template <class T>
std::shared_ptr<T> makeConstrainedView() {
    auto view = ui::View::create<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// The inside of an N'...' literal (between its quotes) of a text passed as an argument of a server procedure.
using recordhelpers::procedureLiteralBody;

}  // namespace shellhelpers
