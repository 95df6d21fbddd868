// Web links of the tray menu and the settings window.
#pragma once

#include <QUrl>

namespace mirevale::app {

inline constexpr int kMoreWallpapersString = 3;
inline constexpr int kFaqString = 5;

// The site's base address for `language` (English: the root; German "de/";
// French "fr/"; others the root) followed by the path and query of string
// `stringId` of the string table.
QUrl LinkAddress(int language, int stringId);

// Hands the address to the desktop's URL handler as an argument, never as
// shell text. Result: whether a handler took it.
bool OpenLink(int language, int stringId);

}  // namespace mirevale::app
