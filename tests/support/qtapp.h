#pragma once
// A QApplication for widget tests (created once per test program, offscreen by default).
#include <QApplication>

namespace zuntest {

inline QApplication& qtApp() {
  static int argc = 1;
  static char nome[] = "zuntest";
  static char* argv[] = {nome, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

}  // namespace zuntest
