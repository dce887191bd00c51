/*
 * Lays out the status panel as a grid: the automatic-refresh box across the top row, then one
 * caption and value pair per reading. The constructor creates the refresh timer and sets its
 * interval, but it neither starts nor connects the timer. showReading copies a StatusReading into
 * the four value labels, and showReadings hides or shows all eight labels together.
 */
#include "displaylink/ui/StatusPanel.h"

#include "base/ui/NamedWidgets.h"

#include "base/core/TextTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

using ui::label;

StatusPanel::StatusPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusPanel"));
    auto* g = new QGridLayout(this);
    // Zero margins, so the panel lines up with whatever widget holds it.
    g->setContentsMargins(0, 0, 0, 0);
    RefreshLEDAuto = new QCheckBox(this);
    RefreshLEDAuto->setObjectName(QStringLiteral("RefreshLEDAuto"));
    labelActualPlay = label(this, "labelActualPlay");
    labelPozycjaPlay = label(this, "labelPozycjaPlay");
    labelDataCzas = label(this, "labelDataCzas");
    labelTempLight = label(this, "labelTempLight");
    lActualPlay = label(this, "lActualPlay");
    lPozycjaPlay = label(this, "lPozycjaPlay");
    lDataCzas = label(this, "lDataCzas");
    lTempLight = label(this, "lTempLight");
    g->addWidget(RefreshLEDAuto, 0, 0, 1, 2);
    // The order of this array is the order on screen; row 0 belongs to the checkbox, so the
    // readings take rows 1 to 4.
    const std::pair<QLabel*, QLabel*> rows[] = {{labelActualPlay, lActualPlay},
                                                {labelPozycjaPlay, lPozycjaPlay},
                                                {labelDataCzas, lDataCzas},
                                                {labelTempLight, lTempLight}};
    int row = 1;
    for (const auto& [caption, value] : rows) {
        g->addWidget(caption, row, 0);
        g->addWidget(value, row, 1);
        ++row;
    }
    // After the loop, row is 5; stretching that empty row pushes the readings to the top, and
    // stretching column 1 gives the spare width to the values.
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);

    TimerAutoRefresh = new QTimer(this);
    TimerAutoRefresh->setObjectName(QStringLiteral("TimerAutoRefresh"));
    TimerAutoRefresh->setInterval(kAutoRefreshMs);
    // The readings start hidden until showReadings(true) is called.
    showReadings(false);
}

void StatusPanel::showReading(const StatusReading& r) {
    lActualPlay->setText(r.program);
    lPozycjaPlay->setText(r.position);
    lDataCzas->setText(r.dateTime);
    lTempLight->setText(r.tempLight);
}

void StatusPanel::showReadings(bool shown) {
    for (QLabel* l : {labelActualPlay, labelPozycjaPlay, labelDataCzas, labelTempLight, lActualPlay,
                      lPozycjaPlay, lDataCzas, lTempLight})
        l->setVisible(shown);
}

