/*
 * One shared DisplayLinkModule, built on the first call and returned to every later one.
 */
#include "displaylink/core/DisplayLinkModule.h"

DisplayLinkModule& displayLinkModule() {
    static DisplayLinkModule m;
    return m;
}
