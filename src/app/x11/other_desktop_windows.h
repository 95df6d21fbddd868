// Other programs that draw desktop icons in a desktop window of their own.
#pragma once

#include <QString>
#include <QStringList>

namespace mirevale::app {

// Describes every desktop-type window on the X display that is not `own`
// ("pcmanfm (window 0x1200004)"); empty off X11 or when there is none.
QStringList OtherDesktopWindows(unsigned long own);

}  // namespace mirevale::app
