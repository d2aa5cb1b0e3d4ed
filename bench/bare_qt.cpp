// The comparison for start to first idle: a bare Qt Widgets program showing one window, ending
// when its event loop first waits. Timed by startup.sh.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMainWindow>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Bare");
  window.showMaximized();
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   [] { std::_Exit(0); });
  return app.exec();
}
