#pragma once
#include <memory>
#include <string>

#include "drawing/model/block.h"
#include "drawing/model/component.h"
#include "drawing/model/group.h"
#include "drawing/model/rectangle.h"
#include "shell_fixture.h"

namespace tarvo {

// A main window whose pages get numbered components: a 20 x 20 square centred on (x, y) with the
// labels hidden, so a component's centre is exactly (x, y).
class ComponentsTest : public ShellTest {
 protected:
  static std::unique_ptr<TBauteil> MakeComponent(TEditor& page, const std::string& prefix,
                                                 int number, const std::string& value, float x,
                                                 float y) {
    auto c = std::make_unique<TBauteil>();
    auto square = std::make_unique<TRechteck>();
    square->Rect = {x - 10, y - 10, x + 10, y + 10};
    c->Graphics->Members.push_back(std::move(square));
    c->ShowName = false;
    c->ShowValue = false;
    c->NameLabel->IsNameLabel = true;
    SetElementEvents(*c, page.ElementEvents());
    c->Prefix = prefix;
    c->AutoNumber = true;
    c->SetNumber(number);
    c->ValueLabel->SetText(value);
    return c;
  }
  TBauteil& Add(TEditor& page, const std::string& prefix, int number, const std::string& value = "",
                float x = 100, float y = 100) {
    auto c = MakeComponent(page, prefix, number, value, x, y);
    TBauteil& ref = *c;
    page.Elements.push_back(std::move(c));
    return ref;
  }
  // A component inside a group of its own.
  TBauteil& AddGrouped(TEditor& page, const std::string& prefix, int number,
                       const std::string& value = "") {
    auto g = std::make_unique<TGruppe>();
    auto c = MakeComponent(page, prefix, number, value, 100, 100);
    TBauteil& ref = *c;
    g->Members.push_back(std::move(c));
    page.Elements.push_back(std::move(g));
    return ref;
  }
  TEditor& PageAt(int i) { return *form_->Pages[std::size_t(i)]; }
};

}  // namespace tarvo
