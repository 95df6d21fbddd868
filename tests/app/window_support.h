// What the window tests share.
#pragma once

#include <QString>

namespace mirevale::app::test {

class XSession;
extern XSession* g_session;

// Where the tests leave their screenshots.
inline QString ScreenshotDir() { return QStringLiteral(MIREVALE_SCREENSHOT_DIR); }

}  // namespace mirevale::app::test
