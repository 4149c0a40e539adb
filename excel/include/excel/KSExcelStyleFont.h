// KSExcelStyleFont: one font of the workbook's styles part.
//
// Only size, colour, name, bold and italic reach the file; the other fields keep the font
// record complete.
#pragma once

#include <string>

#include "KSFoundation/KSObject.h"

class KSColor;

class KSExcelStyleFont : public KSObject
{
public:
    // The default font: Arial 12, black (opaque), family "3", charset "134", scheme
    // "minor", neither bold nor italic.
    KSExcelStyleFont();
    // A font with these values; the name is cut to 255 bytes (null gives ""), the colour is
    // retained (null keeps opaque black).
    KSExcelStyleFont(const char* name, double size, bool bold, bool italic, KSColor* color);
    ~KSExcelStyleFont() override;

    double size() const { return size_; }
    void setSize(double size) { size_ = size; }
    const std::string& name() const { return name_; }
    // Cut to 255 bytes; null gives "".
    void setName(const char* name);
    bool isBold() const { return bold_; }
    void setBold(bool bold) { bold_ = bold; }
    bool isItalic() const { return italic_; }
    void setItalic(bool italic) { italic_ = italic; }
    // The colour (borrowed, never null); the setter retains it (null is ignored).
    KSColor* color() const { return color_; }
    void setColor(KSColor* color);

    const std::string& colorText() const { return colorText_; }
    const std::string& family() const { return family_; }
    const std::string& charset() const { return charset_; }
    const std::string& scheme() const { return scheme_; }

    // Two fonts match when their sizes differ by at most 0.1, their names have the same
    // bytes, their colours' red, green, blue and alpha each differ by at most 0.01, and
    // bold and italic are equal.
    bool matches(const KSExcelStyleFont* other) const;

    const char* staticClassName() const override { return "KSExcelStyleFont"; }

private:
    double size_ = 12;
    std::string colorText_ = "000000";
    std::string name_ = "Arial";
    std::string family_ = "3";
    std::string charset_ = "134";
    std::string scheme_ = "minor";
    bool bold_ = false;
    bool italic_ = false;
    KSColor* color_ = nullptr;
};
