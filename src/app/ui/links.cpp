#include "app/ui/links.h"

#include <QDesktopServices>

#include "app/ui/strings.h"

#ifndef MIREVALE_SITE_URL
#error "MIREVALE_SITE_URL names the web site's base address (a build setting)"
#endif

namespace mirevale::app {

QUrl LinkAddress(int language, int stringId) {
  QString base = QStringLiteral(MIREVALE_SITE_URL);
  if (!base.endsWith('/')) base += '/';
  // Spanish has no folder of its own on the site; its visitors get the root.
  if (language == kGerman) base += "de/";
  else if (language == kFrench) base += "fr/";
  return QUrl(base + LoadString(language, stringId), QUrl::StrictMode);
}

bool OpenLink(int language, int stringId) {
  QUrl url = LinkAddress(language, stringId);
  return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace mirevale::app
