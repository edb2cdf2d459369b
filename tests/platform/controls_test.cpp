/*
 * Tests the widget controls, the twips conversions and the dialog seam. The UpDown tests check
 * three things: valueChanged fires only on a real change, values are clamped or wrapped at the
 * range ends, and clicks on the two child arrow widgets step the value. The PictureBox tests fix
 * the screen at 96 dpi with setScreenDpiOverride, draw in twips through surface(), and read pixels
 * back through image(). The override is global, so those tests set it back to 0 at the end. The
 * dialog test first answers message boxes through a handler, then removes it and checks the
 * answers given when no box is shown.
 */
#include "platform/widgets/controls.h"
#include "platform/dialogs.h"
#include "platform/twips.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using qx::UpDown;

TEST(UpDown, ChangeFiresOnlyWhenTheValueChanges)
{
    UpDown ud;
    ud.setRange(0, 12);
    int fired = 0, last = -1;
    QObject::connect(&ud, &UpDown::valueChanged, [&](int v) {
        ++fired;
        last = v;
    });
    ud.setValue(5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(last, 5);
    // Setting the value it already has emits nothing, so the count stays at one.
    ud.setValue(5); // from code, unchanged: no event
    EXPECT_EQ(fired, 1);
    // 40 is past the maximum, so the value becomes 12 with one event; setting 12 again afterwards
    // is no change.
    ud.setValue(40); // clamped to 12
    EXPECT_EQ(last, 12);
    ud.setValue(12);
    EXPECT_EQ(fired, 2);
    // Without wrap, a step at the maximum stays at 12 and emits nothing.
    ud.stepUp(); // already at max, no wrap
    EXPECT_EQ(fired, 2);
    ud.stepDown();
    EXPECT_EQ(last, 11);
    EXPECT_EQ(fired, 3);
}

TEST(UpDown, IncrementWrapAndRangeChange)
{
    UpDown ud;
    ud.setRange(1, 10);
    EXPECT_EQ(ud.value(), 1); // pulled into the new range
    ud.setIncrement(3);
    // With an increment of 3, one step up goes from 1 to 4.
    ud.stepUp();
    EXPECT_EQ(ud.value(), 4);
    ud.setWrap(true);
    ud.setValue(10);
    // With wrap on, a step up from the maximum 10 lands on the minimum 1, and a step down from 1
    // lands back on 10.
    ud.stepUp();
    EXPECT_EQ(ud.value(), 1);
    ud.stepDown();
    EXPECT_EQ(ud.value(), 10);
    QSignalSpy spy(&ud, &UpDown::valueChanged);
    ud.setRange(1, 6); // the value leaves the range: pulled in with one event
    EXPECT_EQ(ud.value(), 6);
    EXPECT_EQ(spy.count(), 1);
}

TEST(UpDown, ClickingTheArrowsStepsAndReports)
{
    UpDown ud;
    ud.resize(20, 40);
    ud.setRange(0, 5);
    QSignalSpy up(&ud, &UpDown::upClicked);
    QSignalSpy changed(&ud, &UpDown::valueChanged);
    ud.show();
    // At 20 by 40 pixels, the up arrow is sought in the upper half (y 5) and the down arrow in the
    // lower half (y 35). They must be two different children for the clicks to mean anything.
    QWidget *upArrow = ud.childAt(10, 5);
    QWidget *downArrow = ud.childAt(10, 35);
    ASSERT_NE(upArrow, nullptr);
    ASSERT_NE(downArrow, nullptr);
    ASSERT_NE(upArrow, downArrow);
    QTest::mouseClick(upArrow, Qt::LeftButton);
    EXPECT_EQ(ud.value(), 1);
    EXPECT_EQ(up.count(), 1);
    QTest::mouseClick(downArrow, Qt::LeftButton);
    EXPECT_EQ(ud.value(), 0);
    // Each click changed the value once, which gives two events in total.
    EXPECT_EQ(changed.count(), 2);
}

TEST(PictureBox, KeepsItsDrawingAndReportsMouseInTwips)
{
    // At 96 dpi one pixel is 15 twips, since 1440 twips make an inch. The box from 150 to 300
    // twips therefore covers pixels 10 to 20, and pixel (15, 15) lies inside it.
    qx::setScreenDpiOverride(96);
    qx::PictureBox pb;
    pb.resize(100, 80);
    pb.setBackColor(0xFFFFFF);
    // The colour 255 reads back as pure red, so this colour value holds red in its lowest byte;
    // 0xFF0000 reads back as blue.
    pb.surface().filledBox(150, 150, 300, 300, 255);
    QImage img = pb.image();
    EXPECT_EQ(img.pixelColor(15, 15), QColor(255, 0, 0));
    pb.resize(120, 90); // growing keeps what was drawn
    EXPECT_EQ(pb.image().pixelColor(15, 15), QColor(255, 0, 0));
    // scaleWidth gives the width in twips: 120 pixels times 15.
    EXPECT_DOUBLE_EQ(pb.scaleWidth(), 120 * 15.0);

    double gx = -1, gy = -1;
    int gb = 0;
    QObject::connect(&pb, &qx::PictureBox::mouseDown, [&](int b, int, double x, double y) {
        gb = b;
        gx = x;
        gy = y;
    });
    QTest::mousePress(&pb, Qt::RightButton, {}, QPoint(10, 20));
    // The right button is reported as 2, and pixel (10, 20) is reported as 150 and 300 twips.
    EXPECT_EQ(gb, 2);
    EXPECT_DOUBLE_EQ(gx, 150);
    EXPECT_DOUBLE_EQ(gy, 300);

    pb.clear();
    // clear fills the box with the back colour set earlier.
    EXPECT_EQ(pb.image().pixelColor(15, 15), QColor(Qt::white));
    qx::setScreenDpiOverride(0);
}

// A hidden box gets no resize event: drawing after it grew must still reach
// the new area, and what was drawn before must stay.
TEST(PictureBox, AHiddenBoxDrawsIntoItsNewSize)
{
    qx::setScreenDpiOverride(96);
    qx::PictureBox pb;
    pb.resize(20, 20);
    pb.surface().filledBox(0, 0, 150, 150, 255);
    pb.resize(20, 60);
    ASSERT_FALSE(pb.isVisible());
    // 600 to 750 twips are pixels 40 to 50, which exist only in the new 60-pixel height.
    pb.surface().filledBox(0, 600, 150, 750, 0xFF0000);
    const QImage img = pb.image();
    EXPECT_EQ(img.height(), 60);
    EXPECT_EQ(img.pixelColor(5, 45), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
    qx::setScreenDpiOverride(0);
}

TEST(PictureBox, ClearShowsTheLoadedPictureAgain)
{
    qx::PictureBox pb;
    pb.resize(10, 10);
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    pb.setPicture(pic);
    // Drawing over a loaded picture hides it. clear() brings the picture back, and the area
    // outside the 4 by 4 picture shows white.
    pb.surface().filledBox(0, 0, 300, 300, 0);
    EXPECT_EQ(pb.image().pixelColor(1, 1), QColor(Qt::black));
    pb.clear();
    EXPECT_EQ(pb.image().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(pb.image().pixelColor(8, 8), QColor(Qt::white));
}

TEST(ImageControl, ReportsClicksAndDoubleClicks)
{
    qx::ImageControl img;
    img.resize(30, 30);
    QSignalSpy clicked(&img, &qx::ImageControl::clicked);
    QSignalSpy dbl(&img, &qx::ImageControl::doubleClicked);
    QTest::mouseClick(&img, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(&img, Qt::LeftButton, {}, QPoint(5, 5));
    // A double click may also report a click, so the test only requires at least one.
    EXPECT_GE(clicked.count(), 1);
    EXPECT_EQ(dbl.count(), 1);
}

TEST(Twips, ConvertsAtTheGivenDpi)
{
    // 1440 twips are one inch, so converting them gives the dpi itself; 15 twips at 96 dpi is one
    // pixel.
    EXPECT_EQ(qx::twipsToPixels(1440, 96), 96);
    EXPECT_EQ(qx::twipsToPixels(1440, 120), 120);
    EXPECT_EQ(qx::twipsToPixels(15, 96), 1);
    // 12 pixels at 120 dpi: 12 * 1440 / 120 = 144 twips.
    EXPECT_DOUBLE_EQ(qx::pixelsToTwips(12, 120), 144);
    // Position and size are both converted: 150 and 300 become 10 and 20, and 1440 and 720 become
    // 96 and 48.
    EXPECT_EQ(qx::twipsRect(150, 300, 1440, 720, 96), QRect(10, 20, 96, 48));
}

TEST(Dialogs, SeamAnswersAndNothingBlocksWithoutOne)
{
    std::vector<qx::dialogs::MessageBoxRequest> seen;
    qx::dialogs::setMessageBoxHandler([&](const qx::dialogs::MessageBoxRequest &r) {
        seen.push_back(r);
        return int(qx::dialogs::Yes);
    });
    // Style flags combine by addition, here a button set plus an icon.
    EXPECT_EQ(qx::dialogs::msgBox("Save changes?", qx::dialogs::YesNoCancel + qx::dialogs::Question), qx::dialogs::Yes);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Save changes?");
    // The caller gave no title, so msgBox fills in a default title before calling the handler.
    EXPECT_EQ(seen[0].title, "Quexel 4");
    qx::dialogs::resetHandlers();
    // Offscreen: the box is not shown and the safe answer comes back.
    EXPECT_EQ(qx::dialogs::msgBox("Save changes?", qx::dialogs::YesNoCancel), qx::dialogs::Cancel);
    // Without a handler, YesNo answers No and a plain message answers Ok, while the file and
    // colour dialogs return empty optionals.
    EXPECT_EQ(qx::dialogs::msgBox("Delete?", qx::dialogs::YesNo), qx::dialogs::No);
    EXPECT_EQ(qx::dialogs::msgBox("Done."), qx::dialogs::Ok);
    EXPECT_FALSE(qx::dialogs::fileDialog({}).has_value());
    EXPECT_FALSE(qx::dialogs::chooseColor(0).has_value());
}
