// Turning the stored settings into what a conversion job uses: its ConversionOptions, its
// ExcelOptions and the thousands-separator text installed with them.
//
// Stored indexes are never trusted: an index outside its table gives the table's default,
// negative values included, and never reads outside the table.
#pragma once

#include <cstdint>

#include "analysis/KSExcelOutputSettings.h"
#include "app/ExcelSettings.h"
#include "app/Preferences.h"
#include "engine/ConversionOptions.h"

// Threads for a "threadMax_Index": the index + 1 for 0 to 9, otherwise 0 (the converter then
// uses one thread).
int32_t threadCountForIndex(int32_t index);
// Dots per inch for an "imageDPI_Index": 36, 48, 72, 96, 120, 144, 216, 300, 600 for 0 to 8,
// otherwise 300.
int32_t imageResolutionForIndex(int32_t index);
// Quality for an "imageQuality_Index": 0.30, 0.60, 0.83, 0.92, 1.0 for 0 to 4, otherwise 0.92.
float imageQualityForIndex(int32_t index);

// The job's options from the preferences, without Excel options (attached when the job
// starts).
ConversionOptions conversionOptionsFromPreferences(const Preferences& preferences);

// The Excel options from the Excel settings: the format style, separator index and overlap
// mode as stored, pages merged when "m_creatSheets" > 0, by row when it is 1, numbers always
// recognised, the colour-keeping flags off.
ExcelOptions excelOptionsFromSettings(const ExcelSettings& settings);

// The thousands-separator text for a stored "m_thousandSeparator": 0 "" (automatic
// detection), 1 ",", 2 ".", 3 " ", 4 "'", anything else ",". A static string.
const char* thousandSeparatorText(int32_t index);
