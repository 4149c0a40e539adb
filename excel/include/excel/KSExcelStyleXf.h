// KSExcelStyleXf: one cell format (or cell style format) of the workbook's styles part.
#pragma once

#include <cstdint>
#include <string>

#include "KSFoundation/KSObject.h"

// Alignment of a cell format.
struct KSExcelStyleAlignment
{
    std::string vertical = "center";
    std::string horizontal = "left";
    int32_t indent = 0;
    bool wrap = false;

    // Equal when the horizontal and vertical names and the wrap flag are equal (the indent
    // is not compared: nothing sets it).
    bool isEqual(const KSExcelStyleAlignment& other) const
    {
        return horizontal == other.horizontal && vertical == other.vertical && wrap == other.wrap;
    }
};

class KSExcelStyleXf : public KSObject
{
public:
    // Every id 0, every apply flag false, alignment left / center without wrap.
    KSExcelStyleXf();
    ~KSExcelStyleXf() override;

    int32_t numFmtId = 0;
    int32_t fontId = 0;
    int32_t fillId = 0;
    int32_t borderId = 0;
    int32_t xfId = 0;
    bool applyNumberFormat = false;
    bool applyFont = false;
    bool applyFill = false;
    bool applyBorder = false;
    bool applyAlignment = false;
    bool applyProtection = false;
    KSExcelStyleAlignment alignment;

    const char* staticClassName() const override { return "KSExcelStyleXf"; }
};
