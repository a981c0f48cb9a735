// The memo's compact line store against a plain list of lines: appends and
// replacements within one chunk, across chunks and of everything.

#include "widgets/line_store.h"

#include <QTest>
#include <random>

namespace {

QStringList Contents(const LineStore& store) {
  QStringList lines;
  for (std::ptrdiff_t i = 0; i < store.Count(); ++i) {
    lines.append(QString::fromStdU16String(store.Line(i)));
  }
  return lines;
}

std::vector<std::u16string> StoreLines(const QStringList& lines) {
  std::vector<std::u16string> stored;
  for (const QString& line : lines) stored.push_back(line.toStdU16String());
  return stored;
}

}  // namespace

class LineStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void startsAndClearsAsOneEmptyLine() {
    LineStore store;
    QCOMPARE(Contents(store), QStringList{""});
    store.Append("a");
    store.Clear();
    QCOMPARE(Contents(store), QStringList{""});
  }

  void appendedLinesComeBackInOrderAcrossManyChunks() {
    LineStore store;
    QStringList expected{""};
    // Long lines fill a chunk by their characters before its line count.
    for (int i = 0; i < 5000; ++i) {
      const QString line = QString::number(i) + QString(i % 7 == 0 ? 300 : 10, 'x');
      store.Append(line.toLatin1().toStdString());
      expected.append(line);
    }
    QCOMPARE(store.Count(), expected.size());
    QCOMPARE(Contents(store), expected);
  }

  void replacementsKeepEveryOtherLine_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<bool>("wide");  // some new lines beyond Latin-1
    QTest::newRow("Latin-1") << 1 << false;
    QTest::newRow("with wide characters") << 2 << true;
  }
  void replacementsKeepEveryOtherLine() {
    QFETCH(int, seed);
    QFETCH(bool, wide);
    LineStore store;
    QStringList expected{""};
    for (int i = 0; i < 3000; ++i) {
      const QByteArray line = "line " + QByteArray::number(i);
      store.Append(line.toStdString());
      expected.append(QString::fromLatin1(line));
    }
    std::mt19937 random(seed);
    const auto below = [&](qsizetype n) {
      return static_cast<qsizetype>(random() % static_cast<std::uint32_t>(n));
    };
    for (int edit = 0; edit < 300; ++edit) {
      const qsizetype first = below(expected.size());
      // Mostly within a line or a few, now and then across chunks.
      const qsizetype span = edit % 10 == 0 ? 1500 : 3;
      const qsizetype count = 1 + below(std::min(span, expected.size() - first));
      QStringList lines;
      for (qsizetype n = 1 + below(edit % 10 == 5 ? 2000 : 4); n > 0; --n) {
        lines.append(QStringLiteral("new %1 %2").arg(edit).arg(n) +
                     (wide && n % 3 == 0 ? QStringLiteral(" \u00e9\u4e2d") : QString()));
      }
      store.Replace(first, count, StoreLines(lines));
      expected.remove(first, count);
      for (qsizetype i = 0; i < lines.size(); ++i) expected.insert(first + i, lines[i]);
      QCOMPARE(store.Count(), expected.size());
    }
    QCOMPARE(Contents(store), expected);
    // Offsets in the text of the lines joined by breaks, at every line's
    // start, end and break.
    const QString text = expected.join('\n');
    for (qsizetype line = 0; line < expected.size(); line += 37) {
      const qsizetype start = store.Start(line);
      QCOMPARE(text.mid(start, expected[line].size()), expected[line]);
      QCOMPARE(store.LineAt(start), line);
      QCOMPARE(store.LineAt(start + expected[line].size()), line);
    }
    QCOMPARE(store.LineAt(text.size() + 5), store.Count() - 1);
    store.Replace(0, store.Count(), {u"all"});
    QCOMPARE(Contents(store), QStringList{"all"});
  }
};

QTEST_MAIN(LineStoreTest)
#include "line_store_test.moc"
