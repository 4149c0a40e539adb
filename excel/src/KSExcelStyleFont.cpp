/*
 * Stores a font's name, size, bold and italic flags and colour, and compares two fonts within
 * small tolerances. Names are cut to at most 255 bytes without splitting a UTF-8 character, both
 * on construction and in setName. The font always owns one reference on its colour, which is
 * opaque black when none is given.
 */
#include "excel/KSExcelStyleFont.h"

#include <cmath>

#include "KSFoundation/KSColor.h"

namespace
{
constexpr size_t kMaxFontNameBytes = 255;

// Cuts at a UTF-8 character boundary so the name stays valid text.
std::string cutName(const char* name)
{
    std::string text = name ? name : "";
    if (text.size() > kMaxFontNameBytes) {
        size_t end = kMaxFontNameBytes;
        // Steps back over continuation bytes (10xxxxxx). For example, if a two-byte character
        // starts at byte 254, end stops at 254 and 254 bytes are kept.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        text.resize(end);
    }
    return text;
}
} // namespace

KSExcelStyleFont::KSExcelStyleFont() : color_(new KSColor(0.0f, 0.0f, 0.0f, 1.0f)) {}

KSExcelStyleFont::KSExcelStyleFont(const char* name, double size, bool bold, bool italic,
                                   KSColor* color)
    : size_(size), name_(cutName(name)), bold_(bold), italic_(italic)
{
    if (color) {
        color->retain();
        color_ = color;
    } else {
        color_ = new KSColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

KSExcelStyleFont::~KSExcelStyleFont()
{
    color_->release();
}

void KSExcelStyleFont::setName(const char* name)
{
    name_ = cutName(name);
}

void KSExcelStyleFont::setColor(KSColor* color)
{
    if (!color) {
        return;
    }
    // Retaining before releasing keeps the colour alive when it is the one already held; a null
    // colour leaves the current one in place.
    color->retain();
    color_->release();
    color_ = color;
}

bool KSExcelStyleFont::matches(const KSExcelStyleFont* other) const
{
    if (!other) {
        return false;
    }
    const KSColor* a = color_;
    const KSColor* b = other->color_;
    // Size may differ by 0.1 and each colour component by 0.01; name, bold and italic must be
    // exactly equal.
    return std::fabs(size_ - other->size_) <= 0.1 && name_ == other->name_ &&
           std::fabs(a->red() - b->red()) <= 0.01f && std::fabs(a->green() - b->green()) <= 0.01f &&
           std::fabs(a->blue() - b->blue()) <= 0.01f &&
           std::fabs(a->alpha() - b->alpha()) <= 0.01f && bold_ == other->bold_ &&
           italic_ == other->italic_;
}
