#pragma once
#include <QApplication>
#include <memory>

#include "drawing/editor/bibo.h"
#include "drawing/model/component.h"
#include "editor_fixture.h"
#include "platform/vcl/scrollbox.h"

namespace tarvo::test {

// A component whose bounds are its graphics: one rectangle, labels hidden.
inline std::unique_ptr<TBauteil> MakeComponentOf(float x1, float y1, float x2, float y2,
                                                 const std::string& description = "") {
  auto c = std::make_unique<TBauteil>();
  c->Graphics->Members.push_back(MakeRect(x1, y1, x2, y2));
  c->ShowName = false;
  c->ShowValue = false;
  c->Description = description;
  return c;
}

// The library view in a scroll box whose client area is clientWidth × clientHeight pixels.
class HostedLibrary {
 public:
  explicit HostedLibrary(int clientWidth = 300, int clientHeight = 150) {
    box.resize(clientWidth + 40, clientHeight + 40);
    box.show();
    QApplication::processEvents();
    box.resize(box.width() + (clientWidth - box.ClientWidth()),
               box.height() + (clientHeight - box.ClientHeight()));
    view = new TBibo(box.ClientArea());
    view->DragStream = &transfer;
    view->TransferStream = &transfer;
    QApplication::processEvents();
  }
  TBauteil& Add(std::unique_ptr<TBauteil> c) {
    TBauteil& r = *c;
    SetElementEvents(r, view->ElementEvents());
    view->Elements.push_back(std::move(c));
    return r;
  }
  TBauteil& Entry(std::size_t i) { return static_cast<TBauteil&>(*view->Elements[i]); }
  vcl::TScrollBoxEx box;
  vcl::TMemoryStream transfer;
  TBibo* view;  // owned by the box
};

}  // namespace tarvo::test
