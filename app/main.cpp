#include <QApplication>

#include "unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Lets the desktop find the tool's entry and icon for its window.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velmaro.Velmaro"));
  TForm1 form;
  Form1 = &form;
  form.show();
  return QApplication::exec();
}
