/*
 * Fixture for tests that drive a real TForm1. SetUp resets the global settings and then builds the
 * window; AddRect puts rectangles on its current page.
 */
#pragma once
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <memory>

#include "app_fixture.h"
#include "drawing/app/globals.h"
#include "drawing/app/mainwindow.h"
#include "drawing/editor/editor.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "platform/win/modal.h"

namespace tarvo {

// A main window with one page; every message box is answered with OK.
class ShellTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Language = 0;
    SetProgramStartValues();
    NPolygonCorners = 5;
    NPolygonStartAngle = 0;
    // Built after the globals are set, so that no value left by an earlier test reaches its
    // constructor.
    form_ = std::make_unique<TForm1>();
  }
  void TearDown() override {
    form_.reset();
    Language = 0;
    ProgramFolderTest::TearDown();
  }
  TEditor& Page() { return *form_->CurrentPage; }
  TRechteck& AddRect(float x1, float y1, float x2, float y2, bool selected) {
    auto r = std::make_unique<TRechteck>();
    r->Rect = {x1, y1, x2, y2};
    r->NoFill = false;
    // Taken before the move; the object stays where it is when the page's list becomes its owner.
    TRechteck& ref = *r;
    Page().Elements.push_back(std::move(r));
    if (selected) Page().SetElementSelected(ref, true);
    form_->SelectionChanged(&Page());  // what the page's change event does
    return ref;
  }
  // Declared before form_, so it outlives the window.
  win::ScopedModalHandler modal_{[](QDialog&) { return int(QMessageBox::Ok); }};
  std::unique_ptr<TForm1> form_;
};

}  // namespace tarvo
