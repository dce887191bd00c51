#include "editors/core/RenderLimits.h"

#include "project/core/TextTable.h"

QString renderTooLongMessage() { return TTranslator::Get(1205).arg(kMaxSpotBytes >> 20).arg(kMaxTrackPoints); }
