// What the inbox's card and its detail share: a notification's text shown with its links, its date in the display
// format, the web page screen opened on a link's address, and the inbox's skin colours (the inbox screen takes its
// background and text colours from here too).
//
//     usernotificationtexts::showLinkedText(card->notifNotesTextView(), notification->notes());
//     usernotificationtexts::openWebPage("https://example.test/page", inbox);   // false: nothing was opened
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ns/Value.h"

class ZOVTextView;
class ZOVViewController;

namespace usernotificationtexts {

// Shows the text in the text view. A text holding both "<url>" and "</url>" shows each "<link>" label as a link to
// the address before it (the tags and addresses left out), in the view's theme font and text colour; any other
// text, an absent one counting as empty, is shown as it stands.
void showLinkedText(const std::shared_ptr<ZOVTextView>& textView, const ns::Value& text);

// The inbox's colours: the background and text, the date, the line under the title, the tints of the read and
// favourite marks and of the notice icon, and the clear background of the views laid over the card.
inline constexpr const char* kBackgroundColor = "userNotificationsBackgroundColor";
inline constexpr const char* kTextColor = "inverted";
inline constexpr const char* kDateTextColor = "userNotificationsDateTextColor";
inline constexpr const char* kLineColor = "darkBorderColor";
inline constexpr const char* kReadColor = "userNotificationsReadColor";
inline constexpr const char* kFavoriteColor = "userNotificationsFavoriteColor";
inline constexpr const char* kNoticeIconColor = "userNotificationViewNoticeIconColor";
inline constexpr const char* kClearColor = "clearBackgroundColor";

// The images of a notification's marks, in the user image group: read, favourite and important.
inline constexpr const char* kReadImage = "notifReadImage";
inline constexpr const char* kFavoriteImage = "notifFavoriteImage";
inline constexpr const char* kImportantImage = "notifImportantIcon";

// Whether a mark column (reading, favorite, important) is set; an absent value is not.
inline bool isMarked(const ns::Value& value) { return !value.isNull() && value.boolValue(); }

// The date in the shared display format; empty for a value that is not a date.
std::string displayDate(const ns::Value& date);

// Presents the web page screen on the address, in a top container over `from`. Nothing for an empty address, no
// presenting screen or no web page screen in this program; answers whether a screen was presented.
bool openWebPage(const std::string& url, const std::shared_ptr<ZOVViewController>& from);

}  // namespace usernotificationtexts
