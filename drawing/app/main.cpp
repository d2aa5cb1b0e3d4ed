#include <QApplication>

#include "drawing/app/globals.h"
#include "drawing/app/mainwindow.h"
#include "platform/vcl/application.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vcl::Application().Title = tarvo::kProductTitle;
  // The dialogs shared by the pages are created with their own parts of the program.
  tarvo::TForm1 form;
  form.show();
  return app.exec();
}
