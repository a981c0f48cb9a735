// The dialogs' remembered folders in the platform's settings store
// (QSettings: a file under the user's configuration folder on Linux).

#include <QDir>
#include <QFile>
#include <QSettings>

#include "widgets/widget_set.h"

namespace {

QSettings Store() {
  return QSettings(QStringLiteral("velmaro"), QStringLiteral("velmaro"));
}

QString FullKey(std::string_view key) {
  return QStringLiteral("folders/") +
         QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

namespace widget_set {

std::string RememberedFolder(std::string_view key) {
  const QString folder = Store().value(FullKey(key)).toString();
  if (folder.isEmpty() || !QDir(folder).exists()) return {};
  return QFile::encodeName(folder).toStdString();
}

void RememberFolder(std::string_view key, std::string_view folder) {
  Store().setValue(FullKey(key), QFile::decodeName(QByteArray(
                                     folder.data(), static_cast<qsizetype>(folder.size()))));
}

}  // namespace widget_set
