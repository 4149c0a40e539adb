// KSExcelRunTextProperty: font, size, style and colour of one run of text.
#pragma once

#include <cstdint>

#include "KSFoundation/KSObject.h"

class KSColor;
class KSString;

class KSExcelRunTextProperty : public KSObject
{
public:
    // Size 12, charset 134, no names, neither bold nor italic, no colour.
    KSExcelRunTextProperty();
    ~KSExcelRunTextProperty() override;

    // Font size in display points.
    double fontSize() const { return fontSize_; }
    void setFontSize(double size) { fontSize_ = size; }
    // Character set number of the font; always 134.
    int32_t charset() const { return charset_; }

    // Name of the font given to the workbook (borrowed; may be null). Setters retain the
    // new string and release the old one.
    KSString* fontName() const { return fontName_; }
    void setFontName(KSString* name);
    // The PDF font's second name, or the font name.
    KSString* sourceFontName() const { return sourceFontName_; }
    void setSourceFontName(KSString* name);
    // The name the same-style tests compare.
    KSString* matchName() const { return matchName_; }
    void setMatchName(KSString* name);

    bool isItalic() const { return isItalic_; }
    void setItalic(bool italic) { isItalic_ = italic; }
    bool isBold() const { return isBold_; }
    void setBold(bool bold) { isBold_ = bold; }

    // Text colour (borrowed; may be null); the setter retains it.
    KSColor* color() const { return color_; }
    void setColor(KSColor* color);

    // True when both properties would give one font in the workbook: same font name bytes
    // (two missing names count as equal), sizes within 0.1, the same bold and italic flags,
    // and colours whose components differ by at most 0.01 (two missing colours are equal).
    bool isEqualToProperty(const KSExcelRunTextProperty* other) const;

    // A deep copy (count 1): the strings are copied and the colour is a new KSColor with the
    // same components.
    KSObject* copy() const override;
    const char* staticClassName() const override { return "KSExcelRunTextProperty"; }

private:
    double fontSize_ = 12.0;
    int32_t charset_ = 134;
    KSString* fontName_ = nullptr;
    KSString* sourceFontName_ = nullptr;
    KSString* matchName_ = nullptr;
    bool isItalic_ = false;
    bool isBold_ = false;
    KSColor* color_ = nullptr;
};
