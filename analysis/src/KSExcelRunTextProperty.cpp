/*
 * Font attributes of a run: three names, size, charset, bold, italic and colour. Each setter
 * retains the new object before releasing the old one, and the destructor releases all four.
 * isEqualToProperty compares only the font name, the size within 0.1, bold, italic and the colour
 * within 0.01 per channel. The source name, match name and charset never take part. copy gives a
 * deep copy whose strings and colour are new objects.
 */
#include "analysis/KSExcelRunTextProperty.h"

#include <cmath>

#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSString.h"

namespace
{
void replaceString(KSString*& slot, KSString* value)
{
    // Retaining before releasing keeps the value alive when it is the one already stored.
    if (value) {
        value->retain();
    }
    if (slot) {
        slot->release();
    }
    slot = value;
}

bool sameName(const KSString* a, const KSString* b)
{
    // Two nulls are equal; one null alone is not.
    if (!a || !b) {
        return a == b;
    }
    return a->isEqualToString(b);
}

bool sameColor(const KSColor* a, const KSColor* b)
{
    if (!a || !b) {
        return a == b;
    }
    // Each channel may differ by up to 0.01. For example, red 0.500 and 0.508 still match.
    return std::fabs(a->red() - b->red()) <= 0.01f && std::fabs(a->green() - b->green()) <= 0.01f &&
           std::fabs(a->blue() - b->blue()) <= 0.01f && std::fabs(a->alpha() - b->alpha()) <= 0.01f;
}
} // namespace

KSExcelRunTextProperty::KSExcelRunTextProperty() = default;

KSExcelRunTextProperty::~KSExcelRunTextProperty()
{
    replaceString(fontName_, nullptr);
    replaceString(sourceFontName_, nullptr);
    replaceString(matchName_, nullptr);
    if (color_) {
        color_->release();
    }
}

void KSExcelRunTextProperty::setFontName(KSString* name)
{
    replaceString(fontName_, name);
}

void KSExcelRunTextProperty::setSourceFontName(KSString* name)
{
    replaceString(sourceFontName_, name);
}

void KSExcelRunTextProperty::setMatchName(KSString* name)
{
    replaceString(matchName_, name);
}

void KSExcelRunTextProperty::setColor(KSColor* color)
{
    if (color) {
        color->retain();
    }
    if (color_) {
        color_->release();
    }
    color_ = color;
}

bool KSExcelRunTextProperty::isEqualToProperty(const KSExcelRunTextProperty* other) const
{
    // A null property is never equal.
    if (!other) {
        return false;
    }
    // The size tolerance is 0.1: 12.0 and 12.05 match, 12.0 and 12.2 do not.
    return sameName(fontName_, other->fontName_) &&
           std::fabs(fontSize_ - other->fontSize_) <= 0.1 && isBold_ == other->isBold_ &&
           isItalic_ == other->isItalic_ && sameColor(color_, other->color_);
}

KSObject* KSExcelRunTextProperty::copy() const
{
    auto* result = new KSExcelRunTextProperty();
    result->fontSize_ = fontSize_;
    result->charset_ = charset_;
    // Each copy owns its own strings and colour, so changing one run's font (the number
    // writer darkens colours in place) never changes another run.
    result->fontName_ = fontName_ ? new KSString(fontName_) : nullptr;
    result->sourceFontName_ = sourceFontName_ ? new KSString(sourceFontName_) : nullptr;
    result->matchName_ = matchName_ ? new KSString(matchName_) : nullptr;
    result->isItalic_ = isItalic_;
    result->isBold_ = isBold_;
    result->color_ = color_ ? new KSColor(color_) : nullptr;
    return result;
}
