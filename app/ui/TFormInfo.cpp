/*
 * Builds the about box as one column: an enlarged bold label, two drawn pictures, a word-wrapped
 * plain text and a button that accepts the dialog. The first picture is the LED name sign from
 * splashPicture; the second, from ledTypesPicture, is three LED colour ramps drawn as inset
 * circles on the same dark background. The title and text are not fixed when the box is built.
 * showEvent reads the language from the shared state each time the box is shown, so a language
 * change between openings takes effect.
 */
#include "app/ui/TFormInfo.h"

#include "app/ui/TFScreen.h"
#include "base/core/TextTable.h"
#include "project/core/MainState.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

QImage ledTypesPicture(const QSize& size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(8, 8, 16));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Colour 4096, red and green 64, red 8: a short ramp of LEDs each, side by side.
    const auto rgb = [](double t) { return QColor::fromHsvF(t * 0.83, 0.9, 1.0); };
    const auto rg = [](double t) { return QColor::fromRgbF(1.0 - t, std::min(1.0, 2 * t), 0.0); };
    const auto r = [](double t) { return QColor::fromRgbF(0.25 + 0.75 * t, 0.0, 0.0); };
    // Each lambda has its own type; wrapping them in std::function lets the loop pick a ramp by
    // group index.
    const std::function<QColor(double)> ramps[] = {rgb, rg, r};
    constexpr int kColumns = 10, kRows = 5;
    // Across, the pitch must fit three groups of ten columns plus four spare columns; down, five
    // rows plus two spare rows; and it is at least 2. For 360 by 90 that is min(360/34, 90/7) =
    // min(10, 12) = 10.
    const int pitch = std::max(2, std::min(size.width() / (3 * kColumns + 4), size.height() / (kRows + 2)));
    const int groupWidth = kColumns * pitch;
    // The width left over after the three groups is split into four equal gaps: before, between
    // and after the groups. With pitch 10 on 360 pixels, each group is 100 wide and each gap is
    // (360 - 300) / 4 = 15, while top is (90 - 50) / 2 = 20.
    const int gap = (size.width() - 3 * groupWidth) / 4;
    const int top = (size.height() - kRows * pitch) / 2;
    for (int g = 0; g < 3; ++g)
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x) {
                // t runs from 0 at the first column to 1 at the last, so every row shows its ramp
                // from end to end; all five rows are alike.
                p.setBrush(ramps[g](double(x) / (kColumns - 1)));
                p.drawEllipse(QRectF(gap + g * (groupWidth + gap) + x * pitch + 0.5, top + y * pitch + 0.5,
                                     pitch - 1.0, pitch - 1.0));
            }
    return img;
}

TFormInfo::TFormInfo(const MainState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state) {
    setObjectName(QStringLiteral("FormInfo"));
    // Sets a title before the first show; showEvent sets it again from the current language.
    setWindowTitle(caption());
    setFixedSize(398, 656);
    auto* l = new QVBoxLayout(this);
    sLabelFX3 = new QLabel(this);
    sLabelFX3->setObjectName(QStringLiteral("sLabelFX3"));
    QFont f = sLabelFX3->font();
    // The heading is bold and six points larger than the label's default font.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    sLabelFX3->setFont(f);
    sLabelFX3->setAlignment(Qt::AlignCenter);
    l->addWidget(sLabelFX3);
    // The name as an LED sign, then the three kinds of display the program drives.
    for (const QImage& image : {splashPicture(QSize(360, 180)), ledTypesPicture(QSize(360, 90))}) {
        auto* picture = new QLabel(this);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(QPixmap::fromImage(image));
        l->addWidget(picture);
    }
    text_ = new QLabel(this);
    // Plain text format keeps the info text from being read as rich text, and its line breaks stay
    // as written.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Stretch factor 1 gives the text all the spare height of the fixed 398 by 656 dialog.
    l->addWidget(text_, 1);
    btnWyslij = new QPushButton(this);
    btnWyslij->setObjectName(QStringLiteral("btnWyslij"));
    // The button only accepts; the box has no other result.
    connect(btnWyslij, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(btnWyslij, 0, Qt::AlignCenter);
}


QString TFormInfo::infoText(int language) {
    // Only 0 selects Polish. Every other value, including unknown ones, falls through to English.
    if (language == 0)
        return QStringLiteral("Pelorit RGB\nwersja 1.5\n02.06.2013\n\n"
                              "Program współpracuje z wyświetlaczami LED zbudowanymi na sterowniku producenta "
                              "dla monochromatycznych i kolorowych modułów LED.\n\n"
                              "Więcej informacji znajdziesz na stronie internetowej producenta.\n\n"
                              "Program jest udostępniany razem z wyświetlaczem; korzystasz z niego na własną "
                              "odpowiedzialność, zgodnie z warunkami dostawcy wyświetlacza.");
    return QStringLiteral("Pelorit RGB\nversion 1.5\n02.06.2013\n\n"
                          "The program works with LED displays built on the maker's controller for mono and "
                          "colour LED modules.\n\n"
                          "More information is on the maker's web site.\n\n"
                          "The program comes with the display; you use it at your own risk, under the terms "
                          "of the display's supplier.");
}

QString TFormInfo::caption() {
    // The menu's "&Informacja" without its shortcut mark.
    return TTranslator::Get(801).remove(u'&');
}

void TFormInfo::showEvent(QShowEvent* e) {
    // state_ is a reference, so this reads the Language value as it stands at each show, not as it
    // stood when the box was built.
    setWindowTitle(caption());
    text_->setText(infoText(state_.Language));
    QDialog::showEvent(e);
}
