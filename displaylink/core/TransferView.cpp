/*
 * Builds the progress texts and percentages and fills TransferView at the start of a transfer and
 * after each progress report. The progress of the whole transfer is always the bytes of finished
 * files (d_sumd) plus the bytes done of the current file (d_postep).
 */
#include "displaylink/core/TransferView.h"

#include "base/core/ByteCountText.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"

#include <algorithm>

QString currentFileText(std::int64_t done, std::int64_t of) {
    return TTranslator::Get(677) + QStringLiteral(": ") + StopniowanieBajtow(done) + u'/' +
           StopniowanieBajtow(of);
}

QString wholeTransferText(std::int64_t done, std::int64_t of) {
    return TTranslator::Get(678) + QStringLiteral(": ") + StopniowanieBajtow(done) + u'/' +
           StopniowanieBajtow(of);
}

int transferPercent(std::int64_t done, std::int64_t of) {
    // A total of zero or less gives 0 instead of dividing by zero.
    if (of <= 0) return 0;
    // done is clamped to 0..of first: 50 of 200 gives 25, and 250 of 200 gives 100, never more.
    return int(std::clamp<std::int64_t>(done, 0, of) * 100 / of);
}

void startTransferView(TransferView& v, const QString& label1, const QString& label2, const QString& label3,
                       std::int64_t fileSize, std::int64_t total) {
    v.setLabel(TransferView::Label1, label1);
    v.setLabel(TransferView::Label2, label2);
    v.setLabel(TransferView::Label3, label3);
    v.setLabel(TransferView::Label4, TTranslator::Get(682));
    v.setButtonCaption(TTranslator::Get(683));
    v.setBarRange(TransferView::ProgressBar1, fileSize);
    v.setBarRange(TransferView::ProgressBar2, total);
    v.setBarValue(TransferView::ProgressBar1, 0);
    v.setBarValue(TransferView::ProgressBar2, 0);
    // Clears a cancel left from an earlier transfer, so the new one is not stopped at its first
    // item.
    v.setFdAnuluj(false);
}

void IdFTPWork(tTransferProgress& p, TransferView& view, StatusPort& status, std::int64_t byteCount) {
    p.d_postep = byteCount;
    // E.g. d_sumd 3000 and byteCount 500 give a whole of 3500.
    const std::int64_t whole = p.d_sumd + p.d_postep;
    view.setLabel(TransferView::Label2, currentFileText(p.d_postep, p.d_animSize));
    view.setLabel(TransferView::Label3, wholeTransferText(whole, p.d_sum));
    view.setBarValue(TransferView::ProgressBar1, p.d_postep);
    view.setBarValue(TransferView::ProgressBar2, whole);
    status.setProgress(transferPercent(whole, p.d_sum));
    view.repaintProgress();
    // Lets the window repaint and the operator's cancel through while the transfer runs on this
    // thread.
    status.processEvents();
}
