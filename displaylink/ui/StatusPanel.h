// The status panel's controls: the automatic-refresh box, the four captions and the four
// values (what the display plays, where, its clock, its temperature and light), and the
// refresh timer. It only shows; the refresh itself is StatusRefresh.h's.
#pragma once

#include "displaylink/core/StatusRefresh.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QTimer;

class StatusPanel final : public QWidget {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget* parent = nullptr);

    void showReading(const StatusReading& r);
    // The captions and values shown while the box is ticked.
    void showReadings(bool shown);

    QCheckBox* RefreshLEDAuto = nullptr;
    QTimer* TimerAutoRefresh = nullptr;
    QLabel* labelActualPlay = nullptr;
    QLabel* labelPozycjaPlay = nullptr;
    QLabel* labelDataCzas = nullptr;
    QLabel* labelTempLight = nullptr;
    QLabel* lActualPlay = nullptr;
    QLabel* lPozycjaPlay = nullptr;
    QLabel* lDataCzas = nullptr;
    QLabel* lTempLight = nullptr;
};
