// ConversionOptions: the options of one conversion job, built by the application from the
// user's preferences.
//
// The converter reads the thread count, the exporter the parse-annotations flag; the image
// resolution and quality travel with the job for picture output and are read by no step of
// the spreadsheet conversion. The defaults are the preferences' defaults (a settings file
// that does not exist yet).
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/KSExcelOutputSettings.h"
#include "engine/KSPageLimits.h"

struct ConversionOptions
{
    // The text of annotations (form fields, stamps, ...) reaches the sheet too.
    bool parseAnnotations = true;
    // Picture resolution in dots per inch.
    int32_t imageResolution = 144;
    // Picture quality, 0 to 1.
    float imageQuality = 0.92f;
    // Most worker threads for the pages; the converter uses at least 1 and at most 16, and
    // never more than the job has pages.
    int32_t threadCount = 4;
    // The finished result replaces an existing one at the output path, instead of taking
    // the first free name "name (2).xlsx", ...
    bool replaceExisting = false;
    // The Excel options of the job's analysis and workbook (the defaults when absent).
    std::optional<ExcelOptions> excelOptions;
    // The bounds one page cannot pass (time, glyphs, runs, decoded content); a page that
    // reaches one fails with a message naming it.
    KSPageLimits pageLimits;
};
