#include "app/ui/TFScreen.h"
#include "app/ui/TFormInfo.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

namespace {

// Where a picture's lit LEDs lie (anything brighter than the dark LEDs and the background).
QRect litArea(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) > 60) r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

// The about box shows the LED sign and then the kinds of display, each centred in its frame.
TEST(AboutPictures, TwoDifferentPicturesEachCentred) {
    const QImage sign = splashPicture(QSize(360, 180));
    const QImage types = ledTypesPicture(QSize(360, 90));
    for (const QImage* img : {&sign, &types}) {
        const QRect lit = litArea(*img);
        ASSERT_FALSE(lit.isEmpty());
        EXPECT_NEAR(lit.center().x(), img->width() / 2, 8) << lit.left() << ".." << lit.right();
        EXPECT_NEAR(lit.center().y(), img->height() / 2, 8) << lit.top() << ".." << lit.bottom();
    }
    EXPECT_NE(sign.scaled(types.size()), types);
    // The splash of 481 x 380 is centred too.
    const QImage splash = splashPicture(QSize(481, 380));
    EXPECT_NEAR(litArea(splash).center().x(), 240, 8);
}
