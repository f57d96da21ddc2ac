/*
 * Opens the about box, checks that its named pictures are visible and can be drawn, and closes it
 * through its default button.
 */
#include "ui/about_box.h"

#include <QPushButton>
#include <QTest>

#include "ui/pictures.h"
#include "ui_test_support.h"

TEST(AboutBox, ShowsItsPicturesAndClosesOnOk) {
  AboutBox box(nullptr);
  box.show();
  EXPECT_EQ(box.windowTitle(), "About ORLO and DUK");
  for (const char* name :
       {"logo", "title", "banner", "decoration", "engines", "credits", "version"}) {
    Picture* picture = child<Picture>(&box, name);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible()) << name;
    EXPECT_FALSE(picture->grab().toImage().isNull()) << name;
  }
  EXPECT_EQ(version_text(), QString("Version ") + ORLO_DUK_VERSION);
  auto* ok = child<QPushButton>(&box, "ok");
  EXPECT_TRUE(ok->isDefault());
  // A real mouse click covers the button's connection too: the dialog must both disappear and
  // report acceptance.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.result(), QDialog::Accepted);
}
