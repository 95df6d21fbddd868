// Reading the player's own small files (settings, the autostart entry).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace mirevale::app {

// Up to `maxBytes` + 1 bytes of `path` (one more than allowed, so the caller
// can tell a file that is too large), or nothing when it is missing,
// unreadable or not a regular file. A FIFO or device in its place is never
// waited on: the player must not freeze before its window exists.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes);

}  // namespace mirevale::app
