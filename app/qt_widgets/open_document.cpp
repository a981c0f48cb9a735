// Documents opened as the desktop opens their kind.

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "widgets/widget_set.h"

namespace widget_set {

bool OpenDocument(std::string_view file_name) {
  // Through the desktop's services, which hand a file's URL to the program
  // the user chose for its kind, or to a handler the application set.
  const QString name =
      QFile::decodeName(QByteArray(file_name.data(), static_cast<qsizetype>(file_name.size())));
  return QDesktopServices::openUrl(QUrl::fromLocalFile(name));
}

}  // namespace widget_set
