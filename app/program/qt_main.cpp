// The Linux program: Qt reads its command line, and --help and --version
// are answered without a display.

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <string_view>

#include "form/unit1.h"
#include "program/program_description.h"

namespace {

void Describe(QCommandLineParser& arguments) {
  arguments.setApplicationDescription(QString::fromUtf8(program::kWhatItDoes));
  arguments.addHelpOption();
  arguments.addVersionOption();
  arguments.addPositionalArgument(QStringLiteral("FILE"), QString::fromUtf8(program::kFileArgument),
                                  QStringLiteral("[FILE]"));
}

/// --help and --version need no display: they are answered before the
/// window's application connects to one.
bool AsksOnlyForText(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-v" ||
        argument == "--version") {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QString::fromUtf8(program::kName));
  QCoreApplication::setApplicationVersion(QStringLiteral(VELMARO_VERSION));
  QCommandLineParser arguments;
  Describe(arguments);
  if (AsksOnlyForText(argc, argv)) {
    const QCoreApplication text_only(argc, argv);
    arguments.process(text_only);  // prints and exits
  }

  QApplication application(argc, argv);
  // Lets the desktop find the tool's entry and icon for its window.
  QGuiApplication::setDesktopFileName(QString::fromUtf8(program::kDesktopId));
  arguments.process(application);  // wrong usage prints why and exits with 1
  const QStringList files = arguments.positionalArguments();
  if (files.size() > 1) {
    arguments.showHelp(1);
  }

  TForm1 form;
  Form1 = &form;
  if (!files.isEmpty()) {
    form.TakeInput(QFile::encodeName(QFileInfo(files.front()).absoluteFilePath()).toStdString());
  }
  form.Show();
  return Application::Run();
}
