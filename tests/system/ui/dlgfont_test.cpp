// The font dialog: what it starts from and what it takes back.
#include "system/ui/dlgfont.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontDialog>
#include <string>

#include "platform/win/modal.h"
#include "system/core/seams.h"

namespace {

// An installed family with bold and italic faces: the dialog offers only the styles that exist.
std::string StyledFamily() {
  for (const QString& family : QFontDatabase::families()) {
    const QStringList styles = QFontDatabase::styles(family);
    // Some families call their slanted face Oblique, so either name will do. The family must also
    // scale smoothly, for the sizes 12 and 20 to be available.
    if (styles.contains("Bold") && (styles.contains("Italic") || styles.contains("Oblique")) &&
        QFontDatabase::isSmoothlyScalable(family))
      return family.toStdString();
  }
  return std::string();
}

}  // namespace

TEST(DlgFont, KeepingTheChoiceKeepsSizeAndStyleAndTakesAChangedOne) {
  const std::string family = StyledFamily();
  if (family.empty()) GTEST_SKIP() << "no installed family with bold and italic faces";
  SeamsRecorder seams;
  WinFont font(family.c_str(), 12, kWinFontBold);
  // Rotation and text colour are set to values that must come back untouched from an accepted
  // dialog.
  font.rotation = 90;
  font.textColor = 4;
  QFont shown;
  QFont answer;
  bool change = false;
  // The handler plays the user and captures by reference, so setting change and answer later
  // alters what the second dialog returns. The cast to a reference throws if some other dialog
  // appears.
  win::ScopedModalHandler handler([&](QDialog& d) {
    auto& dialog = dynamic_cast<QFontDialog&>(d);
    shown = dialog.currentFont();
    if (change) dialog.setCurrentFont(answer);
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(DlgFont(&font));
  EXPECT_EQ(shown.pointSize(), 12);
  EXPECT_TRUE(shown.bold());
  EXPECT_FALSE(shown.italic());
  EXPECT_EQ(font.size, 12);
  EXPECT_EQ(font.style, kWinFontBold);
  EXPECT_EQ(font.rotation, 90);
  EXPECT_EQ(font.textColor, 4);
  // Idle processing is switched off once and on again once; the counts must stay paired.
  EXPECT_EQ(seams.idleDisables, 1);
  EXPECT_EQ(seams.idleEnables, 1);

  // A regular italic choice drops bold and takes italic.
  answer = QFont(QString::fromStdString(family), 20, QFont::Normal, true);
  change = true;
  ASSERT_TRUE(DlgFont(&font));
  EXPECT_EQ(font.size, 20);
  EXPECT_EQ(font.style, kWinFontItalic);
  // The handler filled shown before it applied the answer, so this compares with the face the
  // second dialog started from, which is the same family.
  EXPECT_EQ(std::string(font.face), shown.family().toStdString());
}

TEST(DlgFont, CancelKeepsTheFont) {
  SeamsRecorder seams;
  WinFont font("Sans", 12, kWinFontItalic);
  win::ScopedModalHandler handler([](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_FALSE(DlgFont(&font));
  // A null font is refused with false as well.
  EXPECT_FALSE(DlgFont(nullptr));
  EXPECT_EQ(font.size, 12);
  EXPECT_EQ(font.style, kWinFontItalic);
  ASSERT_FALSE(seams.traces.empty());
  EXPECT_EQ(seams.traces.back().second, "DlgFont cancelled");
}
