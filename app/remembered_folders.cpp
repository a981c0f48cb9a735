/*
 * Keeps one folder per key in the settings store, opened afresh by each call; reading and writing
 * share FullKey, so "open" is stored as "folders/open" for both.
 */
#include "remembered_folders.h"

#include <QDir>
#include <QSettings>

namespace {

QSettings Store() {
  return QSettings(QStringLiteral("velmaro"), QStringLiteral("velmaro"));
}

QString FullKey(const QString& key) {
  return QStringLiteral("folders/") + key;
}

}  // namespace

QString RememberedFolder(const QString& key) {
  const QString folder = Store().value(FullKey(key)).toString();
  return !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
}

void RememberFolder(const QString& key, const QString& folder) {
  Store().setValue(FullKey(key), folder);
}
