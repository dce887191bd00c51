/*
 * Returns the single program-wide MainState, created on the first call.
 */
#include "project/core/MainState.h"

MainState& mainState() {
    static MainState s;
    return s;
}
