#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/app/mainwindow.h"
#include "drawing/model/geometry.h"

class QCloseEvent;
class QShowEvent;

namespace tarvo {

class TBauteil;
class TRPos;

// The component editor: a main window in the component-editor role whose one page holds copies
// of a component's graphics, two placeholder texts for its name and value labels and a marker for
// its reference point. LoadComponent fills the page; StoreComponent writes it back into the
// component after OK; RevertComponent leaves the component as it was. The component itself is not
// moved while the editor works, so a cancelled edit changes none of its bytes.
class TBauteilEditor : public TForm1 {
 public:
  explicit TBauteilEditor(QWidget* parent = nullptr);
  ~TBauteilEditor() override;

  void LoadComponent(TBauteil& c);
  void StoreComponent(TBauteil& c);
  void RevertComponent(TBauteil& c);
  // Marks the placeholder texts undeletable again (undo and redo snapshots do not keep the flag).
  void MarkPlaceholders();

  void TB_OKClick();
  void TB_CancelClick();
  void TB_KontaktClick();
  void UndoClick();
  void TB_RedoClick();
  void Einfuegen1Click();
  void Duplizieren1Click();

  // Shows the window modally through the modal seam and returns its modal result.
  int ShowModal();
  void FormClose();

  // The placeholder texts of the current language.
  static std::string NamePlaceholder();
  static std::string ValuePlaceholder();

  TEditor* EditPage = nullptr;
  std::unique_ptr<vcl::TMemoryStream> CopyStream;
  TFloatPoint PlaceOffset{0, 0};
  int ModalResult = 0;

  QAction* ToolButton2 = nullptr;  // separator
  QAction *TB_Cancel = nullptr, *TB_OK = nullptr, *TB_Kontakt = nullptr;
  QMenu* BauteilEditor1 = nullptr;
  QAction *Beenden2 = nullptr, *Abbrechen1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void AdaptForm();
  // Pin labels read from a record show their names while the editor works; their own texts are
  // kept aside. Labels that come back from undo, redo or the clipboard take their texts from
  // `held` (name to text) when it knows their name. The labels of `prepared` (serials) are done
  // already; a pasted label is framed by the page, so the frame does not tell.
  void PreparePinLabels(const std::vector<std::pair<std::string, std::string>>& held,
                        const std::vector<std::uint64_t>& prepared);
  std::vector<std::pair<std::string, std::string>> HeldPinTexts() const;
  std::vector<std::uint64_t> PinLabelSerials() const;
  template <typename F>
  void WithPinTextsKept(F step);

  std::unique_ptr<TRPos> refMarker_;
  std::function<void()> outerIdle_;
  bool finished_ = false;
  bool idleTaken_ = false;
};

// The component properties dialog's editor button: edits c in a component editor and answers
// whether it ended with OK (c then holds the edited graphics); otherwise c is as before.
bool OpenComponentEditor(TBauteil& c);

}  // namespace tarvo
