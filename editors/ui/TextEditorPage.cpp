#include "editors/ui/TextEditorPage.h"

#include "frames/core/LedTypeDefaults.h"
#include "frames/ui/TFormColorDialog.h"
#include "project/core/MainState.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

TColor colourOf(const QColor& c) {
    return makeColor(c.red(), c.green(), c.blue());
}

// The family's installed style nearest to the weight and slant asked for; a condensed or
// otherwise narrowed face only when nothing else matches.
QString nearestStyle(const QString& family, bool bold, bool italic) {
    const int weight = bold ? QFont::Bold : QFont::Normal;
    QString best;
    int bestScore = INT_MAX;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont f = QFontDatabase::font(family, style, 10);
        const bool narrowed = style.contains(QLatin1String("Condensed"), Qt::CaseInsensitive) ||
                              style.contains(QLatin1String("Narrow"), Qt::CaseInsensitive) ||
                              style.contains(QLatin1String("Expanded"), Qt::CaseInsensitive);
        const int score = (f.italic() != italic) * 10000 + std::abs(f.weight() - weight) * 2 + narrowed;
        if (score < bestScore) {
            bestScore = score;
            best = style;
        }
    }
    return best;
}

} // namespace

void startFontDialog(QFontDialog& dialog, const TextFontChoice& start) {
    const QString family = installedFamily(start.font.family);
    const bool bold = start.font.style & fsBold, italic = start.font.style & fsItalic;
    QFont f(family);
    f.setPointSize(std::max(start.font.pointSize, 1));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(start.font.style & fsUnderline);
    f.setStrikeOut(start.font.style & fsStrikeOut);
    // The dialog finds the style by its name: the family's own name for it.
    if (const QString style = nearestStyle(family, bold, italic); !style.isEmpty()) f.setStyleName(style);
    // Qt's own dialog everywhere: a desktop's dialog would match the style its own way.
    dialog.setOptions(QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(f);
}

TextFontChoice fromFontDialog(const QFont& shown, const QFont& chosen, const TextFontChoice& start) {
    TextFontChoice c = start;
    // The family as installed, so the spot is drawn with what the dialog showed.
    c.font.family = QFontInfo(chosen).family();
    const int points =
        chosen.pointSize() > 0 ? chosen.pointSize() : int(std::nearbyint(chosen.pixelSize() * 72.0 / 96.0));
    c.font.pointSize = std::max(points, 1);
    c.font.style =
        std::uint8_t((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                     (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0));
    // Left as it opened: the size and style as they were, also a style the family lacks here.
    if (chosen == shown) {
        c.font.pointSize = start.font.pointSize;
        c.font.style = start.font.style;
    }
    return c;
}

std::optional<TextFontChoice> chooseTextFont(QWidget* parent, const TextFontChoice& start) {
    QFontDialog dialog(parent);
    startFontDialog(dialog, start);
    const QFont shown = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return fromFontDialog(shown, dialog.selectedFont(), start);
}

TextEditorPage::TextEditorPage(MainState& state, TextFrameController::Ports ports) : s_(state) {
    if (!ports.chooseColour)
        ports.chooseColour = [](TColor start) -> std::optional<TColor> {
            TFormColorDialog* d = TFormColorDialog::instance();
            if (!d) return std::nullopt;
            const auto c = d->choose(QColor(colorRed(start), colorGreen(start), colorBlue(start)));
            if (!c) return std::nullopt;
            return colourOf(*c);
        };
    if (!ports.chooseFont)
        ports.chooseFont = [this](const TextFontChoice& start) { return chooseTextFont(frame_, start); };
    controller_ = std::make_unique<TextFrameController>(s_, std::move(ports));
    controller_->TextFrameCreate();
    frame_ = new TTextFrame(*controller_);

    ScheduleHooks& h = s_.Schedule.hooks;
    h.targetSpotsChanged = [this] {
        if (frame_) frame_->refresh();
    };
    h.showTargetSpotImage = [this] {
        controller_->ShowImageSpot();
        if (frame_) frame_->refresh();
    };
    h.setTextLabelFontSize = [this](int points) {
        controller_->setTextLabelFontSize(points);
        if (frame_) frame_->refresh();
    };
}

TextEditorPage::~TextEditorPage() {
    // The schedule outlives the page: none of its hooks may point here.
    ScheduleHooks& h = s_.Schedule.hooks;
    h.targetSpotsChanged = nullptr;
    h.showTargetSpotImage = nullptr;
    h.setTextLabelFontSize = nullptr;
    delete frame_.data();
}

void TextEditorPage::beforeShow() {
    controller_->openPage();
    frame_->refresh();
}

void TextEditorPage::afterShow() {
    // Shown now: the LED window takes the panel's real size.
    frame_->refresh();
}

void TextEditorPage::demoCreate() {
    controller_->TextDemoCreate();
    frame_->refresh();
}

void TextEditorPage::projectCreated() {
    controller_->edOdRamkiChange(0);
    frame_->refresh();
}

void TextEditorPage::applyDefaults(TLedType, const LedTypeDefaults& d) {
    controller_->imageColorTextUpdate(colourOf(d.textColor));
    frame_->refresh();
}

void TextEditorPage::retranslate() {
    frame_->retranslate();
}

void TextEditorPage::editorClose() {
    controller_->TextFrameClose();
}

void TextEditorPage::rowOpened() {
    controller_->WybranySpotSetActive();
    frame_->refresh();
}
