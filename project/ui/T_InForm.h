// The preview window: the LED picture scaled by a whole factor without smoothing on a dark
// blue panel (scaled down to fit when the panel is too small for that, with a note), and
// below it the stop button and the frame and time labels. It lives in the
// main window's preview area for the whole run and draws what the preview controller holds
// (project/core/PreviewController.h); it decides nothing itself.
#pragma once

#include "project/core/PreviewController.h"
#include "project/core/PreviewPlacement.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

class T_InForm : public QWidget {
    Q_OBJECT
public:
    explicit T_InForm(PreviewController& preview, QWidget* parent = nullptr);

    PreviewController& controller() const { return preview_; }

    // A black picture of the display's size, the labels cleared, the picture placed again.
    void SetNewSize();
    void ClearScreen() { preview_.ClearScreen(); }
    // Places the picture in PanelImage (also on every resize of the panel).
    void ResizeScreen();
    void ImportBitmap(const QImage& bmp) { preview_.ImportBitmap(bmp); }
    void LabelKlatka(int frame, int last) { preview_.LabelKlatka(frame, last); }
    void LabelCzas(int frame, int last) { preview_.LabelCzas(frame, last); }
    void btnStopClick() { preview_.btnStopClick(); }
    void retranslate();

    // The view radio buttons re-run the picture editor's preview (set by that editor).
    std::function<void()> onViewChanged;

    PreviewPlacement placement() const { return placement_; }

    QWidget* PanelImage;
    QWidget* Image;
    QWidget* PanelA;
    QWidget* PanelRB; // never shown
    QRadioButton* rbMonitor;
    QRadioButton* RadioButton2;
    QPushButton* btnSaveRamka; // the stop button
    QLabel* lKlatka;
    QLabel* lCzas;
    QLabel* lNote; // over the panel's corner: the picture is scaled down, or the LED view has no room

private:
    void showSurface();
    void updateNote();
    void viewClicked(bool ledView);

    PreviewController& preview_;
    PreviewPlacement placement_;
};
