#pragma once
#include <QMainWindow>
#include <QPixmap>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/app/autosave.h"
#include "drawing/app/globals.h"
#include "drawing/app/mru.h"
#include "drawing/app/settings.h"
#include "platform/vcl/timer.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFont;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QTabBar;
class QToolBar;
class QToolButton;

namespace vcl {
class TIniFile;
class TMemoryStream;
class TStream;
class TScrollBoxEx;
}  // namespace vcl

namespace tarvo {

class TBauteil;
class TEditor;
class TBibo;
class TInfoDlg;
class TDruckVorschau;

// The images of a tool bar, by index.
using TImageList = std::vector<QPixmap>;

// The main window: menus, tool bars, the library panel, rulers, the page tabs and the pages of
// the open drawing. The component editor is a main window too, in the component-editor role: the
// steps that belong to the program's main window (splash, start values, command-line file,
// settings) are skipped there.
class TForm1 : public QMainWindow {
 public:
  enum class TRole { MainWindow, ComponentEditor };

  // Creates the window hidden and runs FormCreate.
  explicit TForm1(TRole role = TRole::MainWindow, QWidget* parent = nullptr);
  ~TForm1() override;

  // The switch that tells the main window from the component editor.
  bool IsMainWindow() const { return role_ == TRole::MainWindow; }

  // Life cycle.
  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void Beenden1Click();  // File > Exit: closes through the close query

  // Settings file "TARVO50.INI" (main window only).
  void LoadSettings();
  void SaveSettings();
  // What SaveSettings writes, taken from the window.
  TSettings GatherSettings() const;

  // Pages: the page list and the page shown.
  void CreatePage(const std::string& name);
  void DeletePage(int index);
  void ShowPage(int index);
  void RefreshPageTabs();
  // The tab set's change: the tool mode travels from the page left to the page shown.
  void Blatt_TabsChange(int newIndex);
  // The selected tab's page.
  int SelectedPage() const;

  // Page events shown in the status line.
  void ShowCursorStatus(TEditor* sender, const std::string& x, const std::string& y,
                        const std::string& dx, const std::string& dy, float zoom);
  void ShowGridStatus(int index);
  void ShowElementHint(const std::string& identifier, const std::string& value);
  void EditorViewScrolled(bool horizontal, bool vertical);
  // The cursor marks on the rulers (rulers.cpp): DrawRulerMarks switches them on or off on the
  // chosen rulers; ShowRulerMarks moves them to a cursor point of the page's host, where
  // (-100, -100) means no cursor.
  void DrawRulerMarks(bool horizontal, bool vertical);
  void ShowRulerMarks(int x, int y);
  // The application's idle handler: with the mouse outside the drawing area the cross-hair and
  // the ruler marks go; outside the library view its entry hint closes.
  void CursorLeftDrawing();

  // The select tool on the current page, with its status-line hints.
  void SetSelectMode();

  // Tool modes and the window's keys (toolmodes.cpp). Keys are the platform's key codes
  // (32 space, 37 to 40 arrows, 46 Delete, 107 and 109 numeric plus and minus, 116 to 118 F5 to
  // F7); each handler answers whether it used the key up.
  void TB_ModeClick(QAction* sender);
  QAction* ModeButton(std::uint8_t mode) const;  // the button of a tool mode, or null
  bool FormShortCut(int key);
  bool FormKeyDown(int key);
  bool FormKeyUp(int key);
  // Enables the mode buttons and binds them and the key preview.
  void ConnectToolModes();

  // Editing commands of the current page (editcommands.cpp).
  void UndoClick();
  void TB_RedoClick();
  void Ausschneiden1Click();
  void Kopieren1Click();
  void Einfuegen1Click();
  void Duplizieren1Click();
  void Loeschen1Click();
  void Allesmarkieren1Click();
  void Eigenschaften1Click();
  void Nachvornestellen1Click();
  void Nachhintenstellen1Click();
  void TB_RotierenClick();
  void TB_SpiegelnHClick();
  void TB_SpiegelnVClick();
  void Gruppebilden1Click();
  void Gruppeauflsen1Click();
  void NeueHilfslinie1Click();
  void NeueHilfslinieHorizontal1Click();
  void Bauteilerstellen1Click();
  void Bauteilauflsen1Click();
  void BitmapExport1Click();
  void Einfrben1Click();
  void NeuerKnoten1Click();
  void Knotenentfernen1Click();
  void Popup_AusrichtenClick(int code);
  void TB_RasterClick();
  void PopupRasterClick(int spacing);
  void Popup_RasterPopup();
  void SB_LineDefaultClick();
  void SB_FillDefaultClick();
  void ComponentEdited();
  void Optionen1Click();
  void HintergrundbearbeitenClick();
  // Enables the editing commands' items and buttons and binds them.
  void ConnectEditCommands();

  // The search window's work on the drawing (search.cpp), renumbering and the components list
  // over pages (renumber.cpp). FindSearchHit checks that a hit row's page and component still
  // exist; it answers false, after saying so, when either is gone.
  void TB_SucheClick();
  void SearchComponents();
  bool FindSearchHit(int row, TBauteil*& component, TEditor*& page);
  void GotoSearchHit(int row);
  void UpdateSearchHitValue(int row);
  void TB_AutoNumClick();
  void TB_SListClick();
  // Enables the search, renumbering and list commands and binds them.
  void ConnectSearchCommands();

  // Menu and button state (menustate.cpp).
  void SelectionChanged(TEditor* sender);
  void SetMenuStateForEditing(TEditor* sender);
  void Bauteil1Click();  // the components menu opens

  // Splash, about box and help.
  void ShowSplash();
  void CloseSplash();
  void SplashTimerTimer();
  bool SplashShown() const { return splash_ != nullptr; }
  void Info1Click();
  void Inhalt1Click();
  // The handler of a dialog's help request (identifier).
  void ContextHelp(int id);

  // Glyphs and English texts.
  void LoadGlyphs();
  void SetSprache();

  // Capture switches and rulers.
  void SB_RasterfangClick();
  void UpdateGridCaptureGlyph();
  void Optionen2Click();
  void Popup_WinkelfangClick(int degrees);
  void SetAngleCapture();
  void Popup_WinkelPopup();
  void Lineale1Click();
  // Text variables and the page-number options (textvariables.cpp).
  void ExpandTextVariables(TElement* element);
  void PageNoBauteileClick();
  void BlaetterNumerierenClick();
  // Zoom commands of the current page; the zoom button shows the last one used.
  void ZoomBlatt1Click();
  void ZoomElemente1Click();
  void ZoommarkierteElemente1Click();
  // The previews of the line and fill presets on their status-line buttons.
  void PaintLinePresetGlyph();
  void PaintFillPresetGlyph();

  // The drawing named on the command line (FormShow); the path is made absolute.
  void OpenCommandLineFile(const std::string& argument);

  // The drawing files (declared here, built with the drawing document files).
  // WriteDrawingFile returns whether the file was written; a failure has been shown and changed
  // nothing. ReadDrawingFile reads the file whole before it replaces or adds pages.
  bool WriteDrawingFile(const std::string& fileName, bool Library = false, bool SinglePage = false,
                        bool Background = false);
  void WritePageRecord(vcl::TStream& s, int index, bool Library);
  bool ReadDrawingFile(const std::string& fileName, bool Library = false, bool SinglePage = false,
                       bool Background = false);
  void ReadPageRecord(vcl::TStream& s, bool Library);
  bool WillsteNeu();
  void UpdateCaption();
  // File commands; Save and Save as return whether the drawing was written.
  void Neu1Click();
  void OeffnenClick();
  bool SpeichernClick();
  bool SpeichernunterClick();
  void MRUListClick(const std::string& entry);
  void Datei1Click();
  void Blattspeichernunter1Click();
  void Blattladen1Click();
  void Hintergrundspeichern1Click();
  void Hintergrundladen1Click();
  // Auto-save.
  void AutoSpeichern1Click();
  void AutoSaveTimerTimer();
  TAutoSave AutoSave;

  // Page commands and page properties (pageswindow.cpp).
  void EditPageProperties(int index);
  void NeuesBlatt1Click();
  void Blattlschen1Click();
  void Blatteinrichten1Click();
  void Blattkopieren1Click();
  void Blattnachlinks1Click();
  void Blattnachrechts1Click();
  void Blatteinsnachlinks1Click();
  void Blatteinsnachrechts1Click();
  void Bearbeiten1Click();
  // The palette every page shares, for the screen's colour depth.
  TPalette CreateScreenPalette() const;
  // Binds the file and page commands to their menu items, buttons and timer.
  void ConnectDocumentCommands();

  // The library panel and its page files (library_panel.cpp).
  void CreateLibraryView();    // the view in ScrollBox_Bibo, with its events
  void ConnectLibraryPanel();  // binds the panel's buttons, combo box and menus
  void CheckLibraryFolder(int index);
  void ScanLibraryFolder();
  // The listing alone, quietly: at start, before the settings choose the folder and the page.
  void ListLibraryPageNames();
  void CB_BiboChange();
  void SaveLibraryPage();
  void LoadLibraryPage(const std::string& fileName);
  void NeueSeiteerstellen1Click();
  void Seiteumbenennen1Click();
  void Seitelschen1Click();
  void Information1Click();
  void BauteilBiboCopyClick();
  void BiboPopupClick(int tag);
  void Bibo_PopupPopup();
  void Einstellungen1Click();
  void UpdateLibraryMenus();
  void SB_BiboSeiteUpClick();
  void SB_BiboSeiteDownClick();
  void SB_BiboSpaltenPlusClick();
  void SB_BiboSpaltenMinusClick();
  void SB_HintClick();
  void CB_BiboHintClick();
  void UpdateLibraryHintGlyph();
  void SB_BiboEintragClick();
  void ScrollBox_BiboResize();
  void InsertFromLibrary(QObject* target);
  // The library part of the settings: steps 8 to 10 of reading them, and what is written.
  void ApplyLibrarySettings(const TSettings& s);
  void GatherLibrarySettings(TSettings& s) const;
  // The library page file of the selected CB_Bibo item, empty when none is selected.
  std::string LibraryPageFile() const;
  // The library mode of the drawing files.
  void WriteLibraryPage(vcl::TStream& s);
  void WriteLibraryPageRecord(vcl::TStream& s);
  bool ReadLibraryPage(const std::string& fileName);  // reports a failure; false then
  void ReadLibraryPageRecord(vcl::TStream& s);
  // The page shown in the library view was read whole; only such a page is written back.
  bool LibraryPageLoaded = false;
  // The zoom the page file holds: the view's own zoom changes with every cell it draws.
  float LibraryPageZoom = 1.0f;

  // Recent files shown before File > Exit.
  void RefreshRecentFilesMenu();

  // Print preview and printing (printing.cpp): the print command opens the preview on the current
  // page; ChangePreviewPage(old, new) keeps the preview's settings with each page (-1: none).
  void TB_PrintClick();
  void ChangePreviewPage(int oldPage, int newPage);
  TDruckVorschau& Preview();  // created at first use, then reused
  void ConnectPrintCommands();
  TDruckVorschau* PrintPreview = nullptr;  // a child of the window
  // Scrolling and resizing (scrolling.cpp).
  void ScrollBox_EditorScroll(std::uint16_t code, bool horz);
  bool FormCanResize();
  void FormResize();
  void ConnectScrolling();

  // Where the settings came from, and whether they were read (they are written only then).
  vcl::TIniFile* SettingsFileObject() const { return SettingsFile.get(); }
  bool SettingsLoaded() const { return settingsLoaded_; }

  // ---- Controls (names of the form) ----
  QWidget* Panel4 = nullptr;
  QFrame* Bevel1 = nullptr;
  QWidget* PageScroller1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QWidget* StatusBar = nullptr;
  QLabel *L_KX = nullptr, *L_KY = nullptr, *L_DX = nullptr, *L_DY = nullptr;
  QLabel *L_Raster = nullptr, *L_Zoomfaktor = nullptr;
  QToolButton *SB_Rasterfang = nullptr, *SB_Winkelfang = nullptr;
  QToolButton *SB_LineDefault = nullptr, *SB_FillDefault = nullptr;
  QLabel *L_Bezeichner = nullptr, *L_Wert = nullptr, *L_Hint1 = nullptr, *L_Hint2 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* Bibo_panel = nullptr;
  QComboBox* CB_Bibo = nullptr;
  vcl::TScrollBoxEx* ScrollBox_Bibo = nullptr;
  QToolButton *SB_Hint = nullptr, *SB_BiboSeiteUp = nullptr, *SB_BiboSeiteDown = nullptr;
  QToolButton *SB_BiboSpaltenPlus = nullptr, *SB_BiboSpaltenMinus = nullptr;
  QToolButton* SB_BiboEintrag = nullptr;
  QCheckBox* CB_BiboHint = nullptr;
  QWidget* P_Modus = nullptr;
  QToolBar* TB_Modus = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* Panel_HLineal = nullptr;
  QWidget* Panel3 = nullptr;
  QWidget *PB_Center = nullptr, *PB_Horz = nullptr, *PB_Vert = nullptr;
  QTabBar* Blatt_Tabs = nullptr;
  vcl::TScrollBoxEx* ScrollBox_Editor = nullptr;

  // Command tool bar.
  QAction *TB_Neu = nullptr, *TB_Open = nullptr, *TB_Save = nullptr, *TB_Print = nullptr;
  QAction *TB_Undo = nullptr, *TB_Redo = nullptr;
  QAction *TB_Cut = nullptr, *TB_Copy = nullptr, *TB_Paste = nullptr;
  QAction *TB_Duplizieren = nullptr, *TB_Delete = nullptr;
  QAction *TB_NachVorn = nullptr, *TB_NachHinten = nullptr;
  QAction *TB_Rotieren = nullptr, *TB_SpiegelnH = nullptr, *TB_SpiegelnV = nullptr;
  QAction *TB_Ausrichten = nullptr, *TB_GruppEin = nullptr, *TB_GruppAus = nullptr;
  QAction *TB_AutoNum = nullptr, *TB_SList = nullptr, *TB_Suche = nullptr;
  QAction *TB_Raster = nullptr, *TB_ZoomFunction = nullptr;

  // Mode tool bar (tag = image index).
  QActionGroup* ModeGroup = nullptr;
  QAction *TB_Standard = nullptr, *TB_Rect = nullptr, *TB_Circle = nullptr;
  QAction *TB_Vieleck = nullptr, *TB_Polygon = nullptr, *TB_Polyline = nullptr;
  QAction *TB_Loetpunkt = nullptr, *TB_Text = nullptr, *TB_TextRect = nullptr;
  QAction *TB_PixelBitmap = nullptr, *TB_Zoom = nullptr;

  // Main menu.
  QMenu* Datei1 = nullptr;
  QAction *Neu1 = nullptr, *Oeffnen = nullptr, *Speichern = nullptr, *Speichernunter = nullptr;
  QAction *AutoSpeichern1 = nullptr, *BitmapExport1 = nullptr, *Drucken1 = nullptr;
  QAction *RecentSeparator = nullptr, *Beenden1 = nullptr;
  QMenu* Bearbeiten1 = nullptr;
  QAction *Undo = nullptr, *Redo = nullptr, *Ausschneiden1 = nullptr, *Kopieren1 = nullptr;
  QAction *Einfuegen1 = nullptr, *Duplizieren1 = nullptr, *Loeschen1 = nullptr;
  QAction *Allesmarkieren1 = nullptr, *Bauteilesuchen1 = nullptr;
  QMenu* Blatt1 = nullptr;
  QAction *NeuesBlatt1 = nullptr, *Blattlschen1 = nullptr, *Blatteinrichten1 = nullptr;
  QAction *Blattkopieren2 = nullptr, *Blattnachlinks2 = nullptr, *Blattnachrechts2 = nullptr;
  QAction *Blatteinsnachlinks2 = nullptr, *Blatteinsnachrechts2 = nullptr;
  QAction *Blattspeichernunter1 = nullptr, *Blattladen1 = nullptr;
  QMenu* Optionen1 = nullptr;
  QAction *Hintergrundbearbeiten = nullptr, *Hintergrundspeichern1 = nullptr;
  QAction* Hintergrundladen1 = nullptr;
  QMenu* Funktionen1 = nullptr;
  QAction *Nachvornestellen1 = nullptr, *Nachhintenstellen1 = nullptr, *Rotieren1 = nullptr;
  QAction *Horizontalspiegeln1 = nullptr, *Vertikalspiegeln1 = nullptr;
  QAction *Gruppebilden1 = nullptr, *Gruppeauflsen1 = nullptr;
  QAction *NeueHilfslinie1 = nullptr, *NeueHilfslinieHorizontal1 = nullptr;
  QAction *Bauteilenumerieren1 = nullptr, *Stcklisteerstellen1 = nullptr;
  QAction* Einfrben1 = nullptr;
  QMenu* Optionen2 = nullptr;
  QAction *BlaetterNumerieren = nullptr, *PageNoBauteile = nullptr, *Rastereinstellen1 = nullptr;
  QAction *Lineale1 = nullptr, *LinienVoreinstellung1 = nullptr, *FlchenVoreinstellung1 = nullptr;
  QAction *Rasterfang1 = nullptr, *Winkelfang1 = nullptr;
  QMenu* Bauteil1 = nullptr;
  QAction *Bauteilerstellen1 = nullptr, *Bauteilauflsen1 = nullptr, *BauteilBiboCopy = nullptr;
  QMenu* Einstellungen1 = nullptr;
  QAction *NeuesBauteilerstellen1 = nullptr, *NeueSeiteerstellen1 = nullptr;
  QAction *Seiteumbenennen1 = nullptr, *Seitelschen1 = nullptr;
  QAction *M_NachOben = nullptr, *M_NachUnten = nullptr, *M_EinsNachOben = nullptr;
  QAction *M_EinsNachUnten = nullptr, *M_Bearbeiten = nullptr, *M_Loeschen = nullptr;
  QAction* Information1 = nullptr;
  QMenu* Hilfe1 = nullptr;
  QAction *Inhalt1 = nullptr, *Info1 = nullptr;

  // Pop-up menus.
  QMenu* Popup_Tab = nullptr;
  QAction *NeuesBlatt2 = nullptr, *Blattlschen2 = nullptr, *Blatteinrichten2 = nullptr;
  QAction *Blattkopieren1 = nullptr, *Blattnachlinks1 = nullptr, *Blattnachrechts1 = nullptr;
  QAction *Blatteinsnachlinks1 = nullptr, *Blatteinsnachrechts1 = nullptr;
  QMenu* Plan_Popup = nullptr;
  QAction *Eigenschaften1 = nullptr, *Ausschneiden2 = nullptr, *Kopieren2 = nullptr;
  QAction *Einfgen1 = nullptr, *Duplizieren2 = nullptr, *Lschen1 = nullptr;
  QAction *Nachvornestellen2 = nullptr, *Nachhintenstellen2 = nullptr, *Rotieren2 = nullptr;
  QAction *Horizontalspiegeln2 = nullptr, *Vertikalspiegeln2 = nullptr;
  QAction *Gruppebilden2 = nullptr, *Gruppeauflsen2 = nullptr, *Elementeeinfrben1 = nullptr;
  QMenu* Bibo_Popup = nullptr;
  QAction *Neu2 = nullptr, *Bearbeiten2 = nullptr, *Nachoben1 = nullptr, *NachUnten1 = nullptr;
  QAction *Einsnachoben1 = nullptr, *Einsnachunten1 = nullptr, *Loeschen2 = nullptr;
  QMenu* Popup_Ausrichten = nullptr;
  QAction *Obenausrichten1 = nullptr, *Untenausrichten1 = nullptr, *Linksausrichten1 = nullptr;
  QAction *Rechtsausrichten1 = nullptr, *HorizontalMittigausrichten1 = nullptr;
  QAction* VertikalMittigausrichten1 = nullptr;
  QMenu* Popup_Zoom = nullptr;
  QAction *ZoomBlatt1 = nullptr, *ZoomElemente1 = nullptr, *ZoommarkierteElemente1 = nullptr;
  QMenu* Knoten_Popup = nullptr;
  QAction *NeuerKnoten1 = nullptr, *Knotenentfernen1 = nullptr;
  QMenu* Popup_Winkel = nullptr;
  QAction *N51 = nullptr, *N101 = nullptr, *N151 = nullptr, *N301 = nullptr, *N451 = nullptr;
  QAction *N901 = nullptr, *Aus1 = nullptr;
  QMenu* Popup_Raster = nullptr;

  TMRUList MRUList;
  vcl::TTimer AutoSaveTimer{60000, false};
  vcl::TTimer SplashTimer{500, false};
  TImageList IL_Tools, IL_Modi;

  // ---- Private state of the window ----
  std::unique_ptr<QFont> RulerFont;
  std::unique_ptr<vcl::TMemoryStream> ClipboardStream;
  std::unique_ptr<vcl::TMemoryStream> TransferStream;
  std::string FileName;  // the open drawing's real path; empty while untitled
  TBibo* LibraryView = nullptr;
  bool GridContrast = false;
  std::int32_t RulerMarkX = 0, RulerMarkY = 0;
  bool RulerMarksShown = false;
  std::string LibraryFolderPath;
  std::vector<TBiboEintrag> LibraryFolders;
  std::int32_t ActiveLibraryFolder = 0;
  std::uint8_t SavedCrossHairEnabled = 0;
  std::unique_ptr<vcl::TIniFile> SettingsFile;
  std::uint8_t SpaceZoomMode = 0;
  bool SpaceZoomActive = false;
  // The controls switched off while an element is under construction, to be switched on again.
  std::vector<QAction*> DisabledForEditing;
  TPalette ScreenPalette;  // handed to every page
  std::vector<TEditor*> Pages;
  TEditor* CurrentPage = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildLayout();
  void BuildMenus();
  void BuildToolBars();
  void BuildStatusBar();
  void BuildLibraryPanel();
  void WriteSettingsFile(const TSettings& s);
  // Remembers the English text of a menu item or the English hint of a button for SetSprache.
  void EnglishText(QAction* a, const char* text);
  void EnglishHint(QAction* a, const char* hint);

  TRole role_;
  bool shown_ = false;
  bool closed_ = false;
  bool settingsLoaded_ = false;
  TInfoDlg* splash_ = nullptr;
  // What the settings file held, for the values no part of the window shows yet.
  TSettings settings_;
  struct TEnglishText {
    QAction* action;
    const char* text;
    bool hint;
  };
  std::vector<TEnglishText> english_;
};

}  // namespace tarvo
