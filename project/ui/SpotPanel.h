// The spot panel ("Parametry spotu", PanelSpotInfo) with the film strip (dg) of the spot
// open in an editor: name, frame count, play time and size, and every tenth frame.
#pragma once

#include "project/core/MainState.h"
#include "project/core/SpotPanel.h"

#include <QTableWidget>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

// The one-row strip: wheel turns scroll it sideways.
class FilmStripView : public QTableWidget {
    Q_OBJECT
public:
    FilmStripView(MainState& state, QWidget* parent = nullptr);
    int row() const { return row_; }
    void showSpot(int row, const FilmStripLayout& layout);

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    MainState& s_;
    int row_ = -1;
};

class SpotPanel : public QWidget {
    Q_OBJECT
public:
    explicit SpotPanel(MainState& state, QWidget* parent = nullptr);

    // Refills the panel and the strip for TabPRG_Select.
    void CreateInfoSpot();
    // Shows no spot (a new project, a deleted spot): the panel and the strip hidden.
    void clear();

    // Offered when the open spot's frames are missing while a display is connected.
    std::function<void()> downloadFrames;

    QWidget* PanelSpotInfo = nullptr;
    std::array<QLabel*, 8> lSpot{};
    FilmStripView* dg = nullptr;

private:
    MainState& s_;
};
