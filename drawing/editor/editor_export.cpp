// Image export: the page as a bitmap, a GIF image or an enhanced metafile, and the metafile that
// the clipboard copy also uses.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRadioButton>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>

#include "drawing/editor/editor.h"
#include "drawing/editor/export_dialog.h"
#include "drawing/editor/gif.h"
#include "drawing/model/globals.h"
#include "platform/gdi/cp1252.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/emf.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/stream.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

enum class TExportKind { Bmp, Gif, Emf };

// Each is undone on every way out, an exception included.
class PrintingScope {
 public:
  // The destructor sets the flag to false instead of restoring its earlier value, so these scopes
  // must not be nested: the inner one would end printing for the outer one too.
  PrintingScope() { Printing = true; }
  ~PrintingScope() { Printing = false; }
  PrintingScope(const PrintingScope&) = delete;
  PrintingScope& operator=(const PrintingScope&) = delete;
};

class BusyCursor {
 public:
  // Qt stacks override cursors, so each set needs exactly one restore.
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// The largest bitmap the export makes: its pixels as the drawing surface holds them (4 bytes
// each) within the limit of a device-independent bitmap.
bool BitmapTooLarge(std::int64_t w, std::int64_t h, TExportKind kind) {
  // A side below one pixel is refused along with the sizes that are too large.
  if (w < 1 || h < 1) return true;
  // GIF stores each side in 16 bits, which makes 65535 the largest.
  if (kind == TExportKind::Gif && (w > 65535 || h > 65535)) return true;
  if (w > gdi::Dib::kMaxSide || h > gdi::Dib::kMaxSide) return true;
  // Multiplied in 64 bits, as the byte count can exceed 32: 40000 x 30000 pixels need
  // 4,800,000,000 bytes. Black-and-white images are counted at four bytes a pixel as well.
  return std::uint64_t(w) * std::uint64_t(h) * 4 > gdi::Dib::kMaxPixelBytes;
}

std::string TooLargeMessage(std::int32_t w, std::int32_t h) {
  const std::string size = std::to_string(w) + " x " + std::to_string(h);
  return Language == 1 ? "An image of " + size +
                             " pixels is too large to be made. Please choose a lower resolution."
                       : "Ein Bild von " + size +
                             " Pixeln ist zu gro\xDF. Bitte w\xE4hlen Sie eine kleinere "
                             "Aufl\xF6sung.";
}

// Commit comes last, so a short write throws before the file is committed.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  vcl::TAtomicFileStream file(path);
  if (file.Write(bytes.data(), std::int64_t(bytes.size())) != std::int64_t(bytes.size()))
    throw vcl::EWriteError("The file " + path + " could not be written.");
  file.Commit();
}

// The save dialog of the export; the chosen path, or empty.
std::string ChooseExportFile(QWidget* owner, TExportKind kind) {
  QFileDialog dlg(owner);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);  // the folder must exist; overwriting asks
  dlg.setSizeGripEnabled(true);
  switch (kind) {
    case TExportKind::Bmp:
      dlg.setNameFilter(QStringLiteral("Bitmaps (*.BMP *.bmp)"));
      dlg.setDefaultSuffix(QStringLiteral("BMP"));
      break;
    case TExportKind::Gif:
      dlg.setNameFilter(QStringLiteral("GIF-Files (*.GIF *.gif)"));
      dlg.setDefaultSuffix(QStringLiteral("GIF"));
      break;
    case TExportKind::Emf:
      dlg.setNameFilter(QStringLiteral("Enhanced Metafiles (*.EMF *.emf)"));
      dlg.setDefaultSuffix(QStringLiteral("EMF"));
      break;
  }
  const QString dir = vcl::PathToQString(SaveBMPDir);
  // The folder of the last export may have been removed since, in which case the dialog chooses
  // where to start.
  if (!SaveBMPDir.empty() && QDir(dir).exists()) dlg.setDirectory(dir);
  // Cancelling gives an empty path, which ExportImage takes as nothing to write.
  if (win::ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return QFile::encodeName(dlg.selectedFiles().front()).toStdString();
}

}  // namespace

// A BMP or GIF is drawn before the file name is asked for, so an image that is too large is
// reported first; a metafile is recorded only once a path is chosen. Exceptions from drawing and
// writing end in the one message at the bottom, and FireChange runs on every way out, cancelling
// included.
void TEditor::ExportImage() {
  TExportDlg& dlg = ExportDlg();
  TFloatRect r;
  DrawingExtent(r);
  // The controls follow the file type (GIF is always coloured).
  if (dlg.RB_GIF->isChecked()) {
    // GIF is already checked here, so the detour through BMP makes it a real change, and both
    // click handlers run.
    dlg.RB_BMP->setChecked(true);
    dlg.RB_BMPClick();
    dlg.RB_GIF->setChecked(true);
    dlg.RB_GIFClick();
  }
  // The extent and 4 mm on every side.
  dlg.WidthMm = (double(r.x2) - double(r.x1)) / 10 + 8;
  dlg.HeightMm = (double(r.y2) - double(r.y1)) / 10 + 8;
  // Logical units are tenths of a millimetre, so 40 is the 4 mm margin. An extent from x = 100 to
  // 1100 gives a width of 100 + 8 = 108 mm and an origin at x = 60.
  const TFloatPoint origin{r.x1 - 40, r.y1 - 40};
  dlg.UpdateExportInfo();
  if (dlg.Execute() != mrOk) {
    FireChange();
    return;
  }

  const TExportKind kind = dlg.RB_EMF->isChecked()   ? TExportKind::Emf
                           : dlg.RB_BMP->isChecked() ? TExportKind::Bmp
                                                     : TExportKind::Gif;
  const bool coloured = !dlg.RB_SW->isChecked();
  try {
    // Declared outside the block because it is written after the save dialog, whereas the busy
    // cursor must end before that dialog opens.
    std::unique_ptr<vcl::TBitmap> bitmap;
    {
      BusyCursor busy;
      if (NodesShown) HideVertexHandles();
      if (FrameShown) HideSelectionFrame();
      for (const auto& e : Elements) SetElementSelected(*e, false);
      // A metafile is recorded from the elements; it needs no bitmap.
      if (kind != TExportKind::Emf) {
        if (BitmapTooLarge(dlg.PixelWidth, dlg.PixelHeight, kind))
          throw std::runtime_error(TooLargeMessage(dlg.PixelWidth, dlg.PixelHeight));
        bitmap = std::make_unique<vcl::TBitmap>(dlg.PixelWidth, dlg.PixelHeight, !coloured);
        // A null image means that the pixels could not be allocated although the size passed the
        // limits, so the user gets the same advice.
        if (bitmap->Image().isNull())
          throw std::runtime_error(TooLargeMessage(dlg.PixelWidth, dlg.PixelHeight));
        // Runs when Draw throws as well, so the editor never keeps a pointer to a bitmap that is
        // about to be freed.
        struct Reset {
          TEditor& ed;
          ~Reset() {
            ed.BitmapExport = false;
            ed.ExportBitmap = nullptr;
            ed.ExportOrigin = {0, 0};
          }
        } reset{*this};
        // SetupBitmapCanvas takes no arguments, so the bitmap, resolution, origin and mode are set
        // in the editor before it is called.
        ExportBitmap = bitmap.get();
        ExportDpi = dlg.Dpi();
        ExportOrigin = origin;
        BitmapExport = true;
        PrintingScope printing;
        SetupBitmapCanvas();
        gdi::Canvas& c = bitmap->Canvas();
        for (const auto& e : Elements) e->Draw(c);
      }
    }

    const std::string path = ChooseExportFile(this, kind);
    if (!path.empty()) {
      BusyCursor busy;
      switch (kind) {
        case TExportKind::Bmp:
          WriteFile(path, gdi::Dib::FromQImage(bitmap->Image(), coloured ? 24 : 1).WriteBmp());
          break;
        case TExportKind::Gif: {
          TColorTable table;
          TByteArray2D pixels;
          TGifSubImage::CreateFromBitmap(bitmap->Image(), table, pixels);
          TGifFile gif;
          gif.AddSubImage(table, pixels);
          gif.SaveToFile(path);
          break;
        }
        case TExportKind::Emf: {
          MakeMetafile(false);
          // Ownership moves here from the raw field. The field must then be cleared, or the next
          // MakeMetafile would delete the same object again.
          std::unique_ptr<gdi::Metafile> metafile(Metafile);
          Metafile = nullptr;
          if (metafile->Empty()) throw std::runtime_error("The metafile could not be made.");
          WriteFile(path, metafile->Bytes());
          break;
        }
      }
      // Reached only after a successful write, so a cancelled or failed export leaves the
      // remembered folder alone.
      SaveBMPDir =
          vcl::QStringToPath(QFileInfo(vcl::PathToQString(path)).absolutePath() + QLatin1Char('/'));
    }
  } catch (const std::exception& ex) {
    // The export stops here; the page is as it was, and the user reads why.
    win::MessageBox(this, ex.what(), "Tarvo", win::MB_OK | win::MB_ICONERROR);
  }
  FireChange();
}

// Records the whole drawing or just the selection and leaves the result in Metafile, which the
// caller must take over and free. Until the end a local pointer owns it, so an exception leaves
// Metafile null.
void TEditor::MakeMetafile(bool selectedOnly) {
  TFloatRect r;
  if (selectedOnly) {
    UpdateSelectionFrame();  // the frame of the selection as it is now
    r = Sizer.Frame;
  } else {
    DrawingExtent(r);
  }
  delete Metafile;  // one its caller did not take
  Metafile = nullptr;
  // The size is in hundredths of a millimetre, ten to a logical unit: an extent from 100 to 350
  // gives 2500. The minimum of 1 keeps a flat or empty extent from giving a side of zero.
  auto metafile = std::make_unique<gdi::Metafile>(
      std::max(gdi::RoundEven((double(r.x2) - double(r.x1)) * 10), 1),
      std::max(gdi::RoundEven((double(r.y2) - double(r.y1)) * 10), 1));
  MetafileOrigin = {r.x1, r.y1};
  std::vector<TElement*> deselected;
  {
    gdi::MetafileCanvas canvas(*metafile);
    struct Reset {
      TEditor& ed;
      ~Reset() {
        ed.MetafileExport = false;
        ed.MetafileCanvas = nullptr;
      }
    } reset{*this};
    MetafileCanvas = &canvas;
    canvas.SetMapMode(gdi::MM_ISOTROPIC);
    // Pixels of the metafile's reference device per millimetre.
    MetafileScale = double(canvas.GetDeviceCaps(gdi::HORZRES)) /
                    std::max(canvas.GetDeviceCaps(gdi::HORZSIZE), 1);
    MetafileExport = true;
    SetupMetafileCanvas();
    PrintingScope printing;
    for (const auto& e : Elements) {
      if (selectedOnly && !e->Selected) continue;
      if (e->Selected) {
        // For a selection the mark is put back right after Draw, even if Draw throws. In a full
        // recording the elements stay deselected and are collected for repainting.
        e->SetSelected(false);  // drawn in its own colours
        if (!selectedOnly) deselected.push_back(e.get());
      }
      try {
        e->Draw(canvas);
      } catch (...) {
        if (selectedOnly) e->SetSelected(true);
        throw;
      }
      if (selectedOnly) e->SetSelected(true);
    }
  }  // freeing the canvas completes the metafile
  if (!selectedOnly) {
    // Done after the block, when the editor is out of metafile mode again, so that the page loses
    // the selection colours and handles.
    for (TElement* e : deselected) InvalidateElement(*e);
    if (NodesShown) HideVertexHandles();
    if (FrameShown) HideSelectionFrame();
  }
  Metafile = metafile.release();
}

}  // namespace tarvo
