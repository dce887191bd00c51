/*
 * Fills text 1205 with the stream bound in MiB and the track-point bound.
 */
#include "editors/core/RenderLimits.h"

#include "base/core/TextTable.h"

QString renderTooLongMessage() { return TTranslator::Get(1205).arg(kMaxSpotBytes >> 20).arg(kMaxTrackPoints); }
