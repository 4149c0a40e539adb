/*
 * Reads a text event's fill colour from its graphics state; each accessor copes with a null state,
 * giving null or an all-zero RGB.
 */
#include "pdfscan/XPDFTextEvent.h"

#include <GfxState.h>

GfxColorSpace* XPDFTextEvent::fillColorSpace() const
{
    return state ? state->getFillColorSpace() : nullptr;
}

const GfxColor* XPDFTextEvent::fillColor() const
{
    return state ? state->getFillColor() : nullptr;
}

void XPDFTextEvent::fillRGB(int32_t rgb[3]) const
{
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (!state || !state->getFillColorSpace()) {
        return;
    }
    GfxRGB color;
    state->getFillRGB(&color);
    rgb[0] = color.r;
    rgb[1] = color.g;
    rgb[2] = color.b;
}
