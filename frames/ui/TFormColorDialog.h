// The colour picker dialog: the palette of the display's colour depth stretched ten times,
// the level fields and the swatch of the chosen colour. The choosing itself is ColorPicker's
// (frames/core/ColorPicker.h); this window binds controls to it.
//
// One instance is made at start-up and kept (TFormColorDialog::instance()); FormCreate
// follows a change of colour depth.
#pragma once

#include "frames/core/ColorPicker.h"

#include <QDialog>

#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

class TFormColorDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFormColorDialog(TLedType type, QWidget* parent = nullptr);
    ~TFormColorDialog() override;

    // The dialog of the program's run; nullptr before start-up made it.
    static TFormColorDialog* instance();

    // Shows the dialog modally; the chosen colour, or the colour passed in after "Anuluj".
    QColor Execute(const QColor& colour);
    // The same, with nothing after "Anuluj" for callers that must tell a cancel apart.
    std::optional<QColor> choose(const QColor& colour);

    // The palette and the fields of a colour depth.
    void FormCreate(TLedType type);
    void retranslate();

    const ColorPicker& model() const { return model_; }

    QWidget* ImageColor;
    QFrame* btnWybor;
    QLabel* lTwojWybor;
    QPushButton* btnWyslij;
    QPushButton* AdvGlassButton1;
    QSpinBox* vR;
    QSpinBox* vG;
    QSpinBox* vB;

    void ImageColorMouseDown(QPoint pos);
    void ImageColorDblClick();
    void btnWyslijClick();
    void AdvGlassButton1Click();

private:
    void TextColor();
    void showSwatch();
    void fieldChanged(ColorChannel c, int level);

    ColorPicker model_;
    bool cancelled_ = false;
    QLabel* lR;
    QLabel* lG;
    QLabel* lB;
};
