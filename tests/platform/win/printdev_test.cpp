// The system printers' dialogs answered through the modal seam, and the settings blocks.
#include <gtest/gtest.h>

#include <QPrintDialog>

#include "platform/win/modal.h"
#include "platform/win/printdev.h"

TEST(PrinterSystem, TheJobDialogKeepsWhatItWasGivenUnlessChanged) {
  win::PrinterSystem system;
  win::PrintJob job;
  job.copies = 2;
  job.collate = false;
  job.allPages = false;
  job.fromPage = 2;
  job.toPage = 3;
  job.minPage = 1;
  job.maxPage = 5;
  int shown = 0;
  {
    win::ScopedModalHandler cancel([&](QDialog& d) {
      shown += qobject_cast<QPrintDialog*>(&d) != nullptr;
      return int(QDialog::Rejected);
    });
    EXPECT_FALSE(system.JobDialog(QByteArray(), QByteArray(), job));
  }
  win::ScopedModalHandler ok([&](QDialog&) {
    ++shown;
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(system.JobDialog(QByteArray(), QByteArray(), job));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(job.copies, 2);
  EXPECT_FALSE(job.collate);
  EXPECT_FALSE(job.allPages);
  EXPECT_EQ(job.fromPage, 2);
  EXPECT_EQ(job.toPage, 3);
  EXPECT_FALSE(job.toFile);
}

TEST(PrinterSystem, BlocksKeepTheirFieldsInPlace) {
  QByteArray mode = win::DevModeMake("A long printer name that does not fit", 2, 9, 150);
  ASSERT_EQ(mode.size(), win::kDevModeSize);
  EXPECT_EQ(mode[31], '\0');  // the name is cut and stays terminated
  EXPECT_EQ(win::BlockU16(mode, win::kDmOffsetOrientation), 2);
  EXPECT_EQ(win::BlockU16(mode, win::kDmOffsetPaperSize), 9);
  EXPECT_EQ(win::BlockU16(mode, win::kDmOffsetScale), 150);
  EXPECT_EQ(win::BlockU32(mode, win::kDmOffsetFields) &
                (win::DM_ORIENTATION | win::DM_PAPERSIZE | win::DM_SCALE),
            win::DM_ORIENTATION | win::DM_PAPERSIZE | win::DM_SCALE);
  // Outside the block: reads give 0, writes change nothing.
  win::BlockSetU16(mode, win::kDevModeSize - 1, 0xFFFF);
  EXPECT_EQ(mode.size(), win::kDevModeSize);
  EXPECT_EQ(win::BlockU32(mode, win::kDevModeSize - 2), 0u);
  // Without a named printer there is nothing to set up.
  win::PrinterSystem system;
  QByteArray names;
  EXPECT_FALSE(system.SetupDialog(mode, names));
}
