#pragma once
// The help menu: the about box, the technical-support dialog, the support commands and the web
// pages of the products' sites.

#include <QDialog>
#include <string>

class CMainFrame;
class QMenu;

// Fixed addresses of the sites (settings of this program, never taken from outside).
inline constexpr const char kSchematicSite[] = "https://www.lumicad-zuvu.example/";
inline constexpr const char kSimulatorSite[] = "https://www.zentrik-sim.example/";
inline constexpr const char kSalesPage[] = "https://www.brantock.example/sales/";
inline constexpr const char kSupportMail[] = "support@lumicad-zuvu.example";

// The address a link command opens, or "" for a number that is no link.
std::string HostLinkUrl(unsigned command);

// The about box: string 112 in control 1210; button 1007 opens the schematic site.
class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent);
  void OnInitDialog();
};

// Dialog 1216 "Contacting Technical Support"; button 1007 opens the schematic site.
class CSupportDlg : public QDialog {
 public:
  explicit CSupportDlg(QWidget* parent);
};

void SupportDialogShow(QWidget* parent);

// Fills the main frame's help menu (about, the online pages, technical support) and gives the
// frame the handlers of these commands, also of the links that only the simulator's menu names.
void HostHelpMenuBuild(QMenu* help, CMainFrame* frame);
