// KSExcelStyleBorder: one border of the workbook's styles part.
#pragma once

#include <string>

#include "KSFoundation/KSObject.h"

class KSExcelStyleBorder : public KSObject
{
public:
    // One side: a style name ("thin", ...) and an ARGB colour text; empty texts are not
    // written.
    struct Side
    {
        std::string style;
        std::string color;
    };

    // Every side empty.
    KSExcelStyleBorder();
    ~KSExcelStyleBorder() override;

    Side left;
    Side right;
    Side top;
    Side bottom;
    Side diagonal;

    const char* staticClassName() const override { return "KSExcelStyleBorder"; }
};
