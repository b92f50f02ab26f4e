// The About box: modal, with the product title, this build's version and its date.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "gui/about/TAboutForm.h"

namespace {

// Builds the dialog on its own, reads its caption, modality and labels by object name while it is
// still hidden, then shows it and closes it by a simulated click on OK.
TEST(AboutBox, ShowsTitleVersionAndDateAndClosesWithOk) {
  tarkon::TAboutForm about;
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_TRUE(about.isModal());
  EXPECT_EQ(about.findChild<QLabel*>("ProductName")->text(), "TarkonST8 Programmer Wizard");
  // The pattern fixes only the form, three numbers joined by dots, so a new version number passes
  // unchanged.
  EXPECT_TRUE(QRegularExpression("^Version \\d+\\.\\d+\\.\\d+$")
                  .match(about.findChild<QLabel*>("Version")->text())
                  .hasMatch());
  EXPECT_TRUE(QRegularExpression("^Date \\d{4}-\\d{2}-\\d{2}$")
                  .match(about.findChild<QLabel*>("ReleaseDate")->text())
                  .hasMatch());
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  QTest::mouseClick(about.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

}  // namespace
