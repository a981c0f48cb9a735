#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <string>

#include "form/latin1_text.h"
#include "form/unit1.h"
#include "qt_widgets/board_view.h"
#include "qt_widgets/memo.h"
#include "qt_widgets/qt_widget_of.h"

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

/// The file's bytes, or "(none)" when there is no such file.
inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

inline QStringList MemoLines(const TForm1& form) {
  const QString text = QtWidgetOf(form.Memo1)->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

/// A file name as the form takes it, and back.
inline std::string Path(const QString& file_name) {
  return QFile::encodeName(file_name).toStdString();
}
inline QString FromPath(const std::string& file_name) {
  return QFile::decodeName(QByteArray::fromStdString(file_name));
}

/// Counts the previews that PreviewRun has shown, as a QSignalSpy counts a
/// signal.
class ShownPreviews {
 public:
  explicit ShownPreviews(PreviewRun& preview) : preview_(preview) {
    preview_.OnShown = [this] { ++count_; };
  }
  ~ShownPreviews() { preview_.OnShown = nullptr; }
  ShownPreviews(const ShownPreviews&) = delete;
  ShownPreviews& operator=(const ShownPreviews&) = delete;

  /// Whether another preview is shown within `milliseconds`.
  bool wait(int milliseconds) {
    const int before = count_;
    return QTest::qWaitFor([&] { return count_ > before; }, milliseconds);
  }
  int count() const { return count_; }

 private:
  PreviewRun& preview_;
  int count_ = 0;
};
