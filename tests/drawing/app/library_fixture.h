/*
 * Builds library pages in memory, writes them as page files and runs a real main window over them
 * in a temporary program folder. Square and Components make the elements, LibraryPageBytes turns
 * them into the bytes of a page file, and PutPage stores those bytes below "BIBO/". A test first
 * puts its files, then calls Start, because the window reads the folder while it starts;
 * afterwards it drives the window through F() and View(). Dialogs opened on the way end in one
 * modal handler, which takes its replies from queues the test fills beforehand.
 */
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "message_answers.h"
#include "drawing/app/document.h"
#include "drawing/app/globals.h"
#include "drawing/app/library_dialogs.h"
#include "drawing/app/mainwindow.h"
#include "drawing/editor/bibo.h"
#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "drawing/model/rectangle.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/stream.h"
#include "platform/win/modal.h"

namespace tarvo {

// A component of one filled square, labels hidden.
inline std::unique_ptr<TBauteil> Square(float x, float y, float side,
                                        const std::string& prefix = "R", std::int32_t number = 0) {
  auto c = std::make_unique<TBauteil>();
  auto r = std::make_unique<TRechteck>();
  r->Rect = {x, y, x + side, y + side};
  r->NoFill = false;
  r->FillColor = 0x0000FF;
  c->Graphics->Members.push_back(std::move(r));
  c->ShowName = false;
  c->ShowValue = false;
  c->Prefix = prefix;
  c->AutoNumber = true;
  c->SetNumber(number);
  return c;
}

// The bytes of a library page file holding the elements.
inline std::string LibraryPageBytes(const std::string& name, TElementList elements,
                                    TPageFields fields = {}) {
  // The name argument wins over any PageName in the fields passed in, and the container always
  // holds exactly one page.
  TDrawingContainer c;
  TPageRecord p;
  fields.PageName = name;
  p.Fields = fields;
  p.Elements = std::move(elements);
  c.Pages.push_back(std::move(p));
  vcl::TMemoryStream s;
  WriteContainer(s, c, TContainerKind::Library);
  return std::string(reinterpret_cast<const char*>(s.Memory()), std::size_t(s.Size()));
}

// Places squares of side 100 at a step of 200, so {3, 7} gives R3 from x 0 to 100 and R7 from x
// 200 to 300.
inline TElementList Components(std::initializer_list<int> numbers) {
  TElementList list;
  float x = 0;
  for (int n : numbers) {
    list.push_back(Square(x, 0, 100, "R", n));
    x += 200;
  }
  return list;
}

// A main window over a program folder whose library folder "BIBO/" the test fills first.
// Message boxes are recorded and answered from `answers_` (OK when none is left); the page-name
// dialog takes the names of `names_` (Cancel when none is left); other dialogs go to `dialogs_`.
class LibraryTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Language = 0;
    SetProgramStartValues();
    mkdir((dir_ + "BIBO").c_str(), 0755);
    mkdir((dir_ + "BIBO/USER").c_str(), 0755);
  }
  // The window goes first, while its program folder is still there for anything it does on the way
  // out.
  void TearDown() override {
    form_.reset();
    Language = 0;
    ProgramFolderTest::TearDown();
  }
  void Start() {
    form_ = std::make_unique<TForm1>();
    F().SplashTimerTimer();
  }
  TForm1& F() { return *form_; }
  TBibo& View() { return *F().LibraryView; }
  std::string Lib(const std::string& file) { return dir_ + "BIBO/" + file; }
  void PutPage(const std::string& file, const std::string& name, TElementList elements,
               TPageFields fields = {}) {
    Put("BIBO/" + file, LibraryPageBytes(name, std::move(elements), fields));
  }
  std::vector<std::string> Items() {
    std::vector<std::string> t;
    for (int i = 0; i < F().CB_Bibo->count(); ++i)
      t.push_back(gdi::QStringToCp1252(F().CB_Bibo->itemText(i)));
    return t;
  }
  std::string Shown() { return gdi::QStringToCp1252(F().CB_Bibo->currentText()); }
  // The index is checked by at(), the type is not: the entry must be a TBauteil.
  TBauteil& Entry(std::size_t i) { return static_cast<TBauteil&>(*View().Elements.at(i)); }

  std::unique_ptr<TForm1> form_;
  std::vector<std::string> messages_;
  std::deque<int> answers_;
  std::deque<std::string> names_;
  int nameDialogs_ = 0;
  std::function<int(QDialog&)> dialogs_;
  // Declared last, so it is destroyed before the queues and counters its lambda uses.
  win::ScopedModalHandler modal_{[this](QDialog& d) {
    if (auto* b = dynamic_cast<TBiboDlg*>(&d)) {
      ++nameDialogs_;
      if (names_.empty()) return int(QDialog::Rejected);
      b->E_Name->setText(gdi::Cp1252ToQString(names_.front()));
      names_.pop_front();
      return int(QDialog::Accepted);
    }
    if (!dynamic_cast<QMessageBox*>(&d)) return dialogs_ ? dialogs_(d) : int(QDialog::Rejected);
    messages_.push_back(win::MessageBoxText(d));
    return NextMessageBoxButton(answers_);
  }};
};

}  // namespace tarvo
