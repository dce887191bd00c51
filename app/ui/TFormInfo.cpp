#include "app/ui/TFormInfo.h"

#include "app/ui/TFScreen.h"
#include "base/core/TextTable.h"
#include "project/core/MainState.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFormInfo::TFormInfo(const MainState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state) {
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("Informacja"));
    setFixedSize(398, 656);
    auto* l = new QVBoxLayout(this);
    sLabelFX3 = new QLabel(this);
    sLabelFX3->setObjectName(QStringLiteral("sLabelFX3"));
    QFont f = sLabelFX3->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    sLabelFX3->setFont(f);
    sLabelFX3->setAlignment(Qt::AlignCenter);
    l->addWidget(sLabelFX3);
    for (const QSize size : {QSize(360, 180), QSize(360, 90)}) {
        auto* picture = new QLabel(this);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(QPixmap::fromImage(splashPicture(size)));
        l->addWidget(picture);
    }
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->addWidget(text_, 1);
    btnWyslij = new QPushButton(this);
    btnWyslij->setObjectName(QStringLiteral("btnWyslij"));
    connect(btnWyslij, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(btnWyslij, 0, Qt::AlignCenter);
}


QString TFormInfo::infoText(int language) {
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

void TFormInfo::showEvent(QShowEvent* e) {
    text_->setText(infoText(state_.Language));
    QDialog::showEvent(e);
}
