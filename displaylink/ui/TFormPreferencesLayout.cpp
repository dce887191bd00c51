// The settings dialog's pages as the operator sees them: their controls, pictures and texts.
#include "displaylink/ui/TFormPreferences.h"

#include "base/core/TextTable.h"
#include "base/ui/NamedWidgets.h"
#include "displaylink/core/PreferencesSteps.h"
#include "displaylink/ui/StepButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString T(int n) {
    return TTranslator::Get(n);
}

// Makes one shown value: bold, centred and framed, 8 points larger than the label's own font (a
// 9-point font becomes 17). The minimum width fits the text "2088" plus 16 pixels, so a four-digit
// value such as a year fits and the label keeps its width as its value changes.
QLabel* valueLabel(QWidget* parent, const char* name) {
    QLabel* l = ui::label(parent, name);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("2088")) + 16);
    return l;
}

// Stacks the up button above the down button, 2 pixels apart and with no margins. Both buttons are
// moved into the new container, which belongs to parent, so they are still destroyed with the page
// that first owned them.
QWidget* stepPair(QWidget* parent, StepButton* up, StepButton* down) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    up->setParent(w);
    down->setParent(w);
    l->addWidget(up);
    l->addWidget(down);
    return w;
}

// A value with its caption above and its two buttons beside it.
QWidget* stepper(QWidget* parent, QLabel* caption, QLabel* value, StepButton* up, StepButton* down) {
    // Row 0 holds the caption across both columns, aligned to the bottom so it sits just over the
    // value. Row 1 holds the value on the left and the button pair on the right. With a null
    // caption, as on the clock page, row 0 stays empty and the row's own caption sits outside the
    // stepper.
    auto* w = new QWidget(parent);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    if (caption) {
        caption->setParent(w);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        g->addWidget(caption, 0, 0, 1, 2);
    }
    value->setParent(w);
    g->addWidget(value, 1, 0);
    g->addWidget(stepPair(w, up, down), 1, 1);
    return w;
}

// Up-arrow step button with the given name, parented to p until stepPair moves it under its own
// container.
StepButton* up(QWidget* p, const char* name) {
    return new StepButton(Qt::UpArrow, name, p);
}
StepButton* down(QWidget* p, const char* name) {
    return new StepButton(Qt::DownArrow, name, p);
}

// The banner: a strip of LED dots fading from red to green to blue under the caption.
QPixmap bannerPicture(int width) {
    // The strip is always 73 pixels high. Dots start 6 pixels in and repeat every 9 pixels, each
    // of radius 3. The hue runs from 0 at the left edge to 0.66 at the right edge.
    QPixmap pm(width, 73);
    pm.fill(QColor(0x08, 0x0c, 0x18));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    for (int y = 6; y < 73; y += 9)
        for (int x = 6; x < width; x += 9) {
            const double t = double(x) / width;
            // The comparison adds 0 or 1, so brightness is 0.45 where (x/9 + y/9) is a multiple of
            // 3 and 0.25 elsewhere. At y=6, x=6 gives 0+0=0, a bright dot, while x=15 gives 1+0=1,
            // a dim dot, so bright dots fall on diagonals.
            const QColor c = QColor::fromHsvF(t * 0.66, 0.9, 0.25 + 0.2 * ((x / 9 + y / 9) % 3 == 0));
            p.setBrush(c);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(x, y), 3, 3);
        }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xff, 0xd8, 0x40));
    // The caption keeps 18 pixels from each side and is centred vertically in the full strip
    // height, drawn over the dots.
    p.drawText(QRect(18, 0, width - 36, 73), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Pelorit RGB"));
    return pm;
}

// The working-hours page's pictures: a sun beside the switch-on hour, a moon beside the
// switch-off hour.
QPixmap hourPicture(bool sun) {
    // A 48×48 picture on a transparent background, so only the drawn shape covers the page behind
    // it.
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (sun) {
        p.setPen(QPen(QColor(0xf0, 0xa0, 0x10), 3));
        // Each of the 8 rays is rotated 45° further about the centre (24,24) and runs from radius
        // 14 to 21. save/restore returns the painter to its unrotated state, so each rotation
        // starts from zero and the angles do not add up.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(24, 24);
            p.rotate(i * 45);
            p.drawLine(0, 14, 0, 21);
            p.restore();
        }
        // The disc of radius 10 is drawn with the rays' pen still set, so it gets an orange
        // outline around its yellow fill.
        p.setBrush(QColor(0xff, 0xd0, 0x30));
        p.drawEllipse(QPointF(24, 24), 10, 10);
    } else {
        QPainterPath moon;
        // A circle of radius 16 with a radius-14 circle centred up and to the right removed from
        // it leaves a crescent. With no pen set, only the fill is drawn.
        moon.addEllipse(QPointF(24, 24), 16, 16);
        QPainterPath bite;
        bite.addEllipse(QPointF(32, 18), 14, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x40, 0x60, 0xc0));
        p.drawPath(moon.subtracted(bite));
    }
    return pm;
}

// Read and send buttons all get a minimum height of 30 pixels, so every page's bottom row has the
// same height.
QPushButton* actionButton(QWidget* parent, const char* name) {
    QPushButton* b = ui::button(parent, name);
    b->setMinimumHeight(30);
    return b;
}

// Starts hidden and carries no text. retranslate() gives all four notes their words, and each note
// wraps within its page's width.
QLabel* unreadNote(QWidget* parent) {
    QLabel* l = ui::label(parent, "unreadNote");
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #b03000;"));
    l->hide();
    return l;
}

// The page's bottom row: the note, then read on the left and send on the right.
QVBoxLayout* pageLayout(QWidget* page) {
    // The reading pages' layout: 12-pixel margins on three sides and 8 at the bottom. The service
    // page builds its own layout instead.
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(12, 12, 12, 8);
    return v;
}
// The leading stretch takes all spare height, so the page's controls stay at the top and the note
// and buttons sit at the bottom. An extra button goes right after read. The stretch that follows
// pushes send to the right edge.
void addButtons(QVBoxLayout* v, QLabel* note, QPushButton* read, QPushButton* extra, QPushButton* send) {
    v->addStretch(1);
    v->addWidget(note);
    auto* h = new QHBoxLayout;
    h->addWidget(read);
    if (extra) h->addWidget(extra);
    h->addStretch(1);
    h->addWidget(send);
    v->addLayout(h);
}

} // namespace

QWidget* TFormPreferences::buildWorkPage() {
    // Every page is created as a child of the dialog and is later moved into the tab widget. The
    // object name is set so the page can be found by that name.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PagePraca"));
    auto* v = pageLayout(page);
    labelClkWlacz = ui::label(page, "labelClkWlacz");
    labelCLKWylacz = ui::label(page, "labelCLKWylacz");
    labWorkON = valueLabel(page, "labWorkON");
    labWorkOFF = valueLabel(page, "labWorkOFF");
    btnWorkOnUp = up(page, "btnWorkOnUp");
    btnWorkOnDown = down(page, "btnWorkOnDown");
    btnWorkUpOFF = up(page, "btnWorkUpOFF");
    btnWorkDownOFF = down(page, "btnWorkDownOFF");
    imageWorkOn = ui::label(page, "imageWorkOn");
    imageWorkOn->setPixmap(hourPicture(true));
    imageWorkOff = ui::label(page, "imageWorkOff");
    imageWorkOff->setPixmap(hourPicture(false));

    // Stretches on both ends centre the two hour groups, and 40 pixels keep the switch-on group
    // apart from the switch-off group.
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(imageWorkOn);
    h->addWidget(stepper(page, labelClkWlacz, labWorkON, btnWorkOnUp, btnWorkOnDown));
    h->addSpacing(40);
    h->addWidget(imageWorkOff);
    h->addWidget(stepper(page, labelCLKWylacz, labWorkOFF, btnWorkUpOFF, btnWorkDownOFF));
    h->addStretch(1);
    v->addSpacing(12);
    v->addLayout(h);
    v->addSpacing(16);
    // The check box gets a centred row of its own below the hours. Its caption is not set here.
    cbWorkTyp = new QCheckBox(page);
    cbWorkTyp->setObjectName(QStringLiteral("cbWorkTyp"));
    auto* hb = new QHBoxLayout;
    hb->addStretch(1);
    hb->addWidget(cbWorkTyp);
    hb->addStretch(1);
    v->addLayout(hb);

    btnPobierzWork = actionButton(page, "btnPobierzWork");
    btnWyslijWork = actionButton(page, "btnWyslijWork");
    // The notes are indexed by page: 0 working hours, 1 clock, 2 brightness, 3 network.
    // retranslate() walks all four, so every slot must be filled before it runs.
    unreadNotes[0] = unreadNote(page);
    addButtons(v, unreadNotes[0], btnPobierzWork, nullptr, btnWyslijWork);
    return page;
}

QWidget* TFormPreferences::buildClockPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PageZegar"));
    auto* v = pageLayout(page);
    labelData = ui::label(page, "labelData");
    labelZegar = ui::label(page, "labelZegar");
    labClkYear = valueLabel(page, "labClkYear");
    labClkMonth = valueLabel(page, "labClkMonth");
    labClkDay = valueLabel(page, "labClkDay");
    labClkHour = valueLabel(page, "labClkHour");
    labClkMin = valueLabel(page, "labClkMin");
    labClkSec = valueLabel(page, "labClkSec");
    labelKorekcja = valueLabel(page, "labelKorekcja");
    labKorSek = ui::label(page, "labKorSek");
    btnClkYearUp = up(page, "btnClkYearUp");
    btnClkUYearDown = down(page, "btnClkUYearDown");
    btnClkMonthUp = up(page, "btnClkMonthUp");
    btnClkMonthDown = down(page, "btnClkMonthDown");
    btnClkDayUp = up(page, "btnClkDayUp");
    btnClkDayDown = down(page, "btnClkDayDown");
    btnClkHourUp = up(page, "btnClkHourUp");
    btnClkHourDown = down(page, "btnClkHourDown");
    btnClkMinUp = up(page, "btnClkMinUp");
    btnClkMinDown = down(page, "btnClkMinDown");
    btnClkUpSec = up(page, "btnClkUpSec");
    btnClkDownSec = down(page, "btnClkDownSec");
    btnKorekcjaUp = up(page, "btnKorekcjaUp");
    btnKorekcjaDown = down(page, "btnKorekcjaDown");

    // Three grid rows: the date (year, month, day), the time (hour, minute, second) and the
    // correction. Each row's caption goes in column 0, aligned right, because these steppers carry
    // no caption of their own.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->addWidget(labelData, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(stepper(page, nullptr, labClkYear, btnClkYearUp, btnClkUYearDown), 0, 1);
    g->addWidget(stepper(page, nullptr, labClkMonth, btnClkMonthUp, btnClkMonthDown), 0, 2);
    g->addWidget(stepper(page, nullptr, labClkDay, btnClkDayUp, btnClkDayDown), 0, 3);
    g->addWidget(labelZegar, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(stepper(page, nullptr, labClkHour, btnClkHourUp, btnClkHourDown), 1, 1);
    g->addWidget(stepper(page, nullptr, labClkMin, btnClkMinUp, btnClkMinDown), 1, 2);
    g->addWidget(stepper(page, nullptr, labClkSec, btnClkUpSec, btnClkDownSec), 1, 3);
    g->addWidget(labKorSek, 2, 0, Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(stepper(page, nullptr, labelKorekcja, btnKorekcjaUp, btnKorekcjaDown), 2, 1);
    // The grid sits between two stretches, so it stays centred however wide the dialog becomes.
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addLayout(g);
    h->addStretch(1);
    v->addLayout(h);

    btnPobierzClockSystem = actionButton(page, "btnPobierzClockSystem");
    btnPobierzClock = actionButton(page, "btnPobierzClock");
    btnWyslijClock = actionButton(page, "btnWyslijClock");
    unreadNotes[1] = unreadNote(page);
    // The system-clock button goes next to the read button as the extra button, and send stays on
    // the right.
    addButtons(v, unreadNotes[1], btnPobierzClock, btnPobierzClockSystem, btnWyslijClock);
    return page;
}

QWidget* TFormPreferences::buildLightPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PageJasnosc"));
    auto* v = pageLayout(page);
    rbAutoLight = new QRadioButton(page);
    rbAutoLight->setObjectName(QStringLiteral("rbAutoLight"));
    // Automatic brightness is checked from the start, so the group has a choice even before any
    // values are read.
    rbAutoLight->setChecked(true);
    rbWschod = new QRadioButton(page);
    rbWschod->setObjectName(QStringLiteral("rbWschod"));
    rbBrzask = new QRadioButton(page);
    rbBrzask->setObjectName(QStringLiteral("rbBrzask"));
    // The sunrise choices belong to the section below, which is never shown.
    rbWschod->hide();
    rbBrzask->hide();
    // The hidden choices are still added to the layout. Hidden widgets take no space, so only the
    // automatic choice shows.
    v->addWidget(rbAutoLight);
    v->addWidget(rbWschod);
    v->addWidget(rbBrzask);

    labelMinLight = ui::label(page, "labelMinLight");
    labelMaxLight = ui::label(page, "labelMaxLight");
    labMinLight = valueLabel(page, "labMinLight");
    labMaxLight = valueLabel(page, "labMaxLight");
    btnMinLightUp = up(page, "btnMinLightUp");
    btnMinLightDown = down(page, "btnMinLightDown");
    btnMaxLightUp = up(page, "btnMaxLightUp");
    btnMaxLightDown = down(page, "btnMaxLightDown");
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(stepper(page, labelMinLight, labMinLight, btnMinLightUp, btnMinLightDown));
    h->addSpacing(40);
    h->addWidget(stepper(page, labelMaxLight, labMaxLight, btnMaxLightUp, btnMaxLightDown));
    h->addStretch(1);
    v->addLayout(h);

    // The section is built in full even though it is hidden, so its combo boxes and table exist
    // for every method that fills them, such as refreshSunTable() called from retranslate().
    sunSection = new QWidget(page);
    sunSection->setObjectName(QStringLiteral("sunSection"));
    auto* s = new QGridLayout(sunSection);
    labelKraj = ui::label(sunSection, "labelKraj");
    cbKraj = new QComboBox(sunSection);
    cbKraj->setObjectName(QStringLiteral("cbKraj"));
    cbUTC = new QComboBox(sunSection);
    cbUTC->setObjectName(QStringLiteral("cbUTC"));
    // The time-zone combo box is filled once here from zoneNames(). The country combo box starts
    // empty.
    cbUTC->addItems(zoneNames());
    labelUTC = ui::label(sunSection, "labelUTC");
    // The hand cursor marks the label as clickable. Its events go through this dialog's
    // eventFilter, because a plain label has no click signal.
    labelUTC->setCursor(Qt::PointingHandCursor);
    labelUTC->installEventFilter(this);
    // The table starts with 0 rows and 4 columns. It has no row header and cannot be edited, so it
    // only shows values.
    sg = new QTableWidget(0, 4, sunSection);
    sg->setObjectName(QStringLiteral("sg"));
    sg->verticalHeader()->hide();
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    s->addWidget(labelKraj, 0, 0);
    s->addWidget(cbKraj, 0, 1);
    s->addWidget(cbUTC, 0, 2);
    s->addWidget(labelUTC, 0, 3);
    s->addWidget(sg, 1, 0, 1, 4);
    sunSection->hide();
    v->addWidget(sunSection);

    btnPobierzLight = actionButton(page, "btnPobierzLight");
    btnWyslijLight = actionButton(page, "btnWyslijLight");
    unreadNotes[2] = unreadNote(page);
    addButtons(v, unreadNotes[2], btnPobierzLight, nullptr, btnWyslijLight);
    return page;
}

QWidget* TFormPreferences::buildEthernetPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PageEthernet"));
    auto* v = pageLayout(page);
    rbDHCP = new QRadioButton(page);
    rbDHCP->setObjectName(QStringLiteral("rbDHCP"));
    rbManual = new QRadioButton(page);
    rbManual->setObjectName(QStringLiteral("rbManual"));
    v->addWidget(rbDHCP);
    v->addWidget(rbManual);

    numbersPanel = new QWidget(page);
    numbersPanel->setObjectName(QStringLiteral("numbersPanel"));
    auto* g = new QGridLayout(numbersPanel);
    g->setContentsMargins(24, 6, 0, 6);
    // Row captions: "IP:" and "DNS:" are fixed, while the mask and gateway rows start empty.
    const char* rows[4] = {"IP:", "", "", "DNS:"}; // the mask's and gateway's words: retranslate()
    // Pointers to the four member arrays let one loop fill all sixteen fields, with row r going
    // into the r-th array.
    std::array<QSpinBox*, 4>* fields[4] = {&eIP, &eMaska, &eBrama, &eDNS};
    const char* names[4] = {"eIP", "eMaska", "eBrama", "eDNS"};
    for (int r = 0; r < 4; ++r) {
        ipLabels_[r] = ui::label(numbersPanel, "ipLabel", QString::fromUtf8(rows[r]));
        g->addWidget(ipLabels_[r], r, 0, Qt::AlignRight);
        for (int i = 0; i < 4; ++i) {
            auto* e = new QSpinBox(numbersPanel);
            // Each field's name is its row's name plus the octet's position, from "eIP0" to
            // "eDNS3".
            e->setObjectName(QString::fromLatin1(names[r]) + QString::number(i));
            // Each field holds one address octet, so it is limited to 0–255 and cannot hold a
            // value out of range.
            e->setRange(0, 255);
            e->setMinimumWidth(64);
            (*fields[r])[std::size_t(i)] = e;
            g->addWidget(e, r, 1 + i);
        }
    }
    // The stretch in column 5 takes the spare width, so the four octet columns stay packed to the
    // left after their caption.
    g->setColumnStretch(5, 1);
    v->addWidget(numbersPanel);

    sLabelFX1 = ui::label(page, "sLabelFX1");
    labelMAC = ui::label(page, "labelMAC");
    // The hardware address is shown in a bold monospaced font, and its text can be selected with
    // the mouse so it can be copied.
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setBold(true);
    labelMAC->setFont(mono);
    labelMAC->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* mac = new QHBoxLayout;
    mac->addWidget(sLabelFX1);
    mac->addWidget(labelMAC);
    mac->addStretch(1);
    v->addLayout(mac);

    btnPobierzEthernet = actionButton(page, "btnPobierzEthernet");
    btnWyslijEthernet = actionButton(page, "btnWyslijEthernet");
    unreadNotes[3] = unreadNote(page);
    addButtons(v, unreadNotes[3], btnPobierzEthernet, nullptr, btnWyslijEthernet);
    return page;
}

QWidget* TFormPreferences::buildServicePage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PageObsluga"));
    // The service page has its own layout with 8-pixel margins. It has no unread note and no
    // shared read/send row, because each group carries its own buttons.
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    // The password group and the software group share the top row with equal stretch, so each
    // takes half the width.
    auto* top = new QHBoxLayout;
    v->addLayout(top);

    gbHaslo = ui::group(page, "gbHaslo");
    auto* ph = new QGridLayout(gbHaslo);
    labelActPAss = ui::label(gbHaslo, "labelActPAss");
    label1 = ui::label(gbHaslo, "label1");
    label2 = ui::label(gbHaslo, "label2");
    // One loop builds the three password fields, wiring each to its member pointer, its object
    // name and its caption in row i.
    QLineEdit** edits[3] = {&ePassAct, &ePAssNew, &ePassRetype};
    const char* editNames[3] = {"ePassAct", "ePAssNew", "ePassRetype"};
    QLabel* captions[3] = {labelActPAss, label1, label2};
    for (int i = 0; i < 3; ++i) {
        auto* e = new QLineEdit(gbHaslo);
        e->setObjectName(QString::fromLatin1(editNames[i]));
        // Typed characters are masked, the style sheet sets the masking character, and input is
        // limited to 64 characters.
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        e->setMaxLength(64);
        *edits[i] = e;
        ph->addWidget(captions[i], i, 0, Qt::AlignRight);
        ph->addWidget(e, i, 1);
    }
    btnUstawHaslo = ui::button(gbHaslo, "btnUstawHaslo");
    ph->addWidget(btnUstawHaslo, 3, 0, 1, 2, Qt::AlignRight);
    top->addWidget(gbHaslo, 1);

    gbSoftware = ui::group(page, "gbSoftware");
    auto* ps = new QGridLayout(gbSoftware);
    labelDevice = ui::label(gbSoftware, "labelDevice");
    labelDeviceVersion = ui::label(gbSoftware, "labelDeviceVersion");
    btnPobierzFirmwareDevice = ui::button(gbSoftware, "btnPobierzFirmwareDevice");
    labelSoft = ui::label(gbSoftware, "labelSoft");
    labelSoftVersion = ui::label(gbSoftware, "labelSoftVersion");
    btnPobierzSoftwarePelorit = ui::button(gbSoftware, "btnPobierzSoftwarePelorit");
    btnTestNewSoftware = ui::button(gbSoftware, "btnTestNewSoftware");
    ProgressBar = new QProgressBar(gbSoftware);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A thin bar of three steps with no percentage text, starting empty.
    ProgressBar->setRange(0, 3);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(8);
    // The device's version and the software's version are shown in bold, apart from their
    // captions.
    for (QLabel* l : {labelDeviceVersion, labelSoftVersion}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    ps->addWidget(labelDevice, 0, 0, Qt::AlignRight);
    ps->addWidget(labelDeviceVersion, 0, 1);
    ps->addWidget(btnPobierzFirmwareDevice, 0, 2);
    ps->addWidget(labelSoft, 1, 0, Qt::AlignRight);
    ps->addWidget(labelSoftVersion, 1, 1);
    ps->addWidget(btnPobierzSoftwarePelorit, 1, 2);
    ps->addWidget(btnTestNewSoftware, 2, 0, 1, 3);
    ps->addWidget(ProgressBar, 3, 0, 1, 3);
    ps->setColumnStretch(1, 1);
    top->addWidget(gbSoftware, 1);

    gbInfoLed = ui::group(page, "gbInfoLed");
    auto* pt = new QHBoxLayout(gbInfoLed);
    // The texts table has 10 rows and 2 columns: a fixed number column and a text column that
    // stretches to fill the rest.
    sgText = new QTableWidget(10, 2, gbInfoLed);
    sgText->setObjectName(QStringLiteral("sgText"));
    sgText->verticalHeader()->hide();
    sgText->verticalHeader()->setDefaultSectionSize(18);
    sgText->setColumnWidth(0, 32);
    sgText->horizontalHeader()->setStretchLastSection(true);
    // The minimum width is the 32-pixel number column plus 419 pixels and 4 more.
    sgText->setMinimumWidth(32 + 419 + 4);
    for (int r = 0; r < 10; ++r) {
        auto* n = new QTableWidgetItem(QString::number(r + 1));
        // With only the enabled flag, the numbers 1–10 can be neither selected nor edited. Empty
        // items are placed in the text column so every cell already exists before any text is read
        // in.
        n->setFlags(Qt::ItemIsEnabled);
        n->setTextAlignment(Qt::AlignCenter);
        sgText->setItem(r, 0, n);
        sgText->setItem(r, 1, new QTableWidgetItem);
    }
    // The height fits exactly ten 18-pixel rows plus the header and 4 pixels. With a 23-pixel
    // header that is 180 + 23 + 4 = 207, so all ten rows show without scrolling.
    sgText->setFixedHeight(18 * 10 + sgText->horizontalHeader()->sizeHint().height() + 4);
    pt->addWidget(sgText, 1);
    auto* tb = new QVBoxLayout;
    btnPobierzTeksty = ui::button(gbInfoLed, "btnPobierzTeksty");
    btnZapiszTeksty = ui::button(gbInfoLed, "btnZapiszTeksty");
    tb->addWidget(btnPobierzTeksty);
    tb->addWidget(btnZapiszTeksty);
    tb->addStretch(1);
    pt->addLayout(tb);
    v->addWidget(gbInfoLed);
    return page;
}

void TFormPreferences::retranslate() {
    // The captions come from the language binding; here the table heads, the notes and the
    // pictures the dialog draws in the language of the moment.
    setWindowTitle(T(1605));
    // Indexes 1 and 2 are the mask row and the gateway row, whose captions are left empty when the
    // network page is built.
    ipLabels_[1]->setText(T(1603));
    ipLabels_[2]->setText(T(1604));
    sgText->setHorizontalHeaderLabels({T(101), T(102)});
    // All four pages' notes get the same text.
    for (QLabel* n : unreadNotes)
        n->setText(T(1263));
    refreshSunTable();
    // The banner is redrawn at the dialog's current width, but never narrower than 590 pixels.
    // This method uses banner_, sgText, ipLabels_ and every note, so the pages and the banner must
    // be built before it is called.
    banner_->setPixmap(bannerPicture(std::max(590, width())));
}

