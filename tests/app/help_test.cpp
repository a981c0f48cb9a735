// Help and About: the places of the user guide, found from the program's
// folder; F1 and the memo's "Help" opening the first that exists through the
// desktop's services, caught here as the file URLs they ask to open; the box
// naming the places when none exists; the About box.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "form/program_files.h"
#include "modal_script.h"
#include "test_files.h"

/// The file URLs the window asks the desktop to open, while it lives.
class OpenedFiles : public QObject {
  Q_OBJECT

 public:
  OpenedFiles() { QDesktopServices::setUrlHandler("file", this, "open"); }
  ~OpenedFiles() override { QDesktopServices::unsetUrlHandler("file"); }
  const QList<QUrl>& urls() const { return urls_; }

 public slots:
  void open(const QUrl& url) { urls_.append(url); }

 private:
  QList<QUrl> urls_;
};

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // A folder of its own for each test: no guide of one is left for the
    // next.
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    // As installed under a prefix of its own: the installed guide within
    // the prefix, the build's one folder above the program.
    program_folder_ = folder_->filePath("prefix/bin");
    QVERIFY(QDir().mkpath(program_folder_));
    installed_ = folder_->filePath("prefix/share/doc/velmaro/guide.html");
    built_ = folder_->filePath("prefix/docs/guide.html");
    form_ = std::make_unique<TForm1>();
    form_->ProgramFolder = Path(program_folder_);
    QtWidgetOf(form_.get())->show();
    QVERIFY(QTest::qWaitForWindowActive(QtWidgetOf(form_.get())));
  }
  void cleanup() {
    form_.reset();
    folder_.reset();
  }

  void theGuideIsLookedForInstalledThenBuilt_data() {
    QTest::addColumn<QString>("program_folder");
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QString>("copyright");
    // clang-format off
    QTest::newRow("installed in /usr") << "/usr/bin"
        << QStringList{"/usr/share/doc/velmaro/guide.html", "/usr/docs/guide.html"}
        << "/usr/share/doc/velmaro/copyright";
    QTest::newRow("a folder's final slash") << "/usr/bin/"
        << QStringList{"/usr/share/doc/velmaro/guide.html", "/usr/docs/guide.html"}
        << "/usr/share/doc/velmaro/copyright";
    QTest::newRow("installed elsewhere") << "/opt/velmaro/bin"
        << QStringList{"/opt/velmaro/share/doc/velmaro/guide.html", "/opt/velmaro/docs/guide.html"}
        << "/opt/velmaro/share/doc/velmaro/copyright";
    QTest::newRow("run from its build") << "/home/ann/velmaro/build/app"
        << QStringList{"/home/ann/velmaro/build/share/doc/velmaro/guide.html",
                       "/home/ann/velmaro/build/docs/guide.html"}
        << "/home/ann/velmaro/build/share/doc/velmaro/copyright";
    QTest::newRow("a folder's other letters") << "/home/\u00e9mile/bin"
        << QStringList{"/home/\u00e9mile/share/doc/velmaro/guide.html", "/home/\u00e9mile/docs/guide.html"}
        << "/home/\u00e9mile/share/doc/velmaro/copyright";
    // clang-format on
  }
  void theGuideIsLookedForInstalledThenBuilt() {
    QFETCH(QString, program_folder);
    QFETCH(QStringList, places);
    QFETCH(QString, copyright);
    QStringList found;
    for (const std::string& place : GuidePlaces(Path(program_folder)))
      found.append(FromPath(place));
    QCOMPARE(found, places);
    QCOMPARE(FromPath(CopyrightFile(Path(program_folder))), copyright);
  }

  void theFormLooksFromTheRunningProgramsFolder() {
    QCOMPARE(FromPath(TForm1().ProgramFolder), QCoreApplication::applicationDirPath());
  }

  void helpOpensTheFirstGuideThatExists_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("built");
    QTest::addColumn<QString>("opened");  // "installed" or "built"
    // clang-format off
    QTest::newRow("F1 in the memo, installed")      << "memo"   << true  << false << "installed";
    QTest::newRow("F1 in a field, built")           << "field"  << false << true  << "built";
    QTest::newRow("F1 on Rotate, both")             << "button" << true  << true  << "installed";
    QTest::newRow("the memo's menu, both")          << "menu"   << true  << true  << "installed";
    QTest::newRow("the memo's menu, built")         << "menu"   << false << true  << "built";
    // clang-format on
  }
  void helpOpensTheFirstGuideThatExists() {
    QFETCH(QString, how);
    QFETCH(bool, installed);
    QFETCH(bool, built);
    QFETCH(QString, opened);
    for (const auto& [wanted, place] : {std::pair{installed, installed_}, {built, built_}}) {
      if (!wanted) continue;
      QVERIFY(QDir().mkpath(QFileInfo(place).path()));
      WriteFile(place, "<html></html>\n");
    }
    OpenedFiles files;
    ModalScript script({});
    script.Run([&] { AskForHelp(how); });
    QCOMPARE(script.Seen(), QStringList());
    QCOMPARE(files.urls(),
             QList<QUrl>{QUrl::fromLocalFile(opened == "installed" ? installed_ : built_)});
    QCOMPARE(QtWidgetOf(form_->Edit3)->text(), QString("90"));  // no key typed into it
  }

  void withoutAGuideABoxNamesThePlacesLookedIn_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("F1") << "memo";
    QTest::newRow("the memo's menu") << "menu";
  }
  void withoutAGuideABoxNamesThePlacesLookedIn() {
    QFETCH(QString, how);
    // A folder where a guide should be is no guide either.
    QVERIFY(QDir().mkpath(built_));
    OpenedFiles files;
    ModalScript script({Press(QMessageBox::Ok)});
    script.Run([&] { AskForHelp(how); });
    QCOMPARE(script.Seen(),
             QStringList{QStringLiteral("box \"help_test\" warning \"The user guide is in none of "
                                        "the places looked in:\n%1\n%2\" OK*")
                             .arg(installed_, built_)});
    QCOMPARE(files.urls(), QList<QUrl>());
  }

  void theMemosMenuOffersHelpAndAboutAfterSaveLog() {
    QStringList entries;
    ModalScript script({Press(QMessageBox::Ok)});
    script.Run([&] { ChooseInMemoMenu("&About Velmaro", &entries); });
    QCOMPARE(entries.mid(entries.size() - 3),
             QStringList({"&Save log...\tCtrl+S", "&Help\tF1", "&About Velmaro\t"}));
  }

  void aboutShowsTheVersionTheLicenceAndWhereTheSourceIsDescribed() {
    ModalScript script({Press(QMessageBox::Ok)});
    script.Run([&] { ChooseInMemoMenu("&About Velmaro"); });
    QCOMPARE(script.Seen().size(), 1);
    const QString seen = script.Seen().front();
    // Titled as the program's boxes are, with one OK.
    QVERIFY2(seen.startsWith("box \"help_test\" no icon \""), qPrintable(seen));
    QVERIFY2(seen.endsWith("\" OK*"), qPrintable(seen));
    const QStringList lines = seen.split('\n');
    QCOMPARE(lines.front(), QString("box \"help_test\" no icon \"velmaro " PROJECT_VERSION));
    QVERIFY2(seen.contains("No licence granted") && seen.contains("all rights are reserved"),
             qPrintable(seen));
    // No public address is named: the copyright file beside this copy is.
    QVERIFY2(!seen.contains("http"), qPrintable(seen));
    QCOMPARE(lines.back(),
             folder_->filePath("prefix/share/doc/velmaro/copyright") + QString("\" OK*"));
  }

 private:
  /// Asks for the guide: F1 where `how` says, or "Help" in the memo's menu.
  void AskForHelp(const QString& how) {
    if (how == "menu") {
      ChooseInMemoMenu("&Help");
      return;
    }
    QWidget* focus = how == "memo"    ? static_cast<QWidget*>(QtWidgetOf(form_->Memo1))
                     : how == "field" ? static_cast<QWidget*>(QtWidgetOf(form_->Edit3))
                                      : QtWidgetOf(form_->Button4);
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F1);
  }

  /// Opens the memo's context menu and chooses `choice` as the user does;
  /// the menu's entries, each with its shortcut, go to `entries`.
  void ChooseInMemoMenu(const QString& choice, QStringList* entries = nullptr) {
    MemoWidget* memo = QtWidgetOf(form_->Memo1);
    // The menu is a popup, not a modal dialog: it is answered here.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        if (entries != nullptr)
          entries->append(action->text() + "\t" + action->shortcut().toString());
        if (action->text() == choice) chosen = action;
      }
      menu->setActiveAction(chosen);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            memo->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(memo->viewport(), &event);
  }

  std::unique_ptr<QTemporaryDir> folder_;
  QString program_folder_;
  QString installed_;
  QString built_;
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
