#pragma once

#include <QString>

/// The folder a file dialog last confirmed a file in, kept across sessions
/// in the platform's settings store (QSettings: a file under the user's
/// configuration folder on Linux, the registry on Windows, a property list
/// on macOS), by `key`. Empty when none is kept or it no longer exists.
QString RememberedFolder(const QString& key);
void RememberFolder(const QString& key, const QString& folder);
