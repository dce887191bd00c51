#include "editors/ui/TextEditorPage.h"

#include "frames/core/LedTypeDefaults.h"
#include "frames/ui/TFormColorDialog.h"
#include "project/core/MainState.h"

#include <QFontDialog>
#include <QFontInfo>

#include <cmath>

namespace {

TColor colourOf(const QColor& c) {
    return makeColor(c.red(), c.green(), c.blue());
}

} // namespace

std::optional<TextFontChoice> chooseTextFont(QWidget* parent, const TextFontChoice& start) {
    QFont f(installedFamily(start.font.family));
    f.setPointSize(std::max(start.font.pointSize, 1));
    f.setBold(start.font.style & fsBold);
    f.setItalic(start.font.style & fsItalic);
    f.setUnderline(start.font.style & fsUnderline);
    f.setStrikeOut(start.font.style & fsStrikeOut);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, f, parent, QString(), QFontDialog::ScalableFonts);
    if (!ok) return std::nullopt;
    TextFontChoice c = start;
    // The family as installed, so the spot is drawn with what the dialog showed.
    c.font.family = QFontInfo(chosen).family();
    const int points =
        chosen.pointSize() > 0 ? chosen.pointSize() : int(std::nearbyint(chosen.pixelSize() * 72.0 / 96.0));
    c.font.pointSize = std::max(points, 1);
    c.font.style =
        std::uint8_t((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                     (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0));
    return c;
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
