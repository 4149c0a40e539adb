/*
 * Turns stored preference and Excel-setting indices into the engine's option values. It uses fixed
 * tables whose out-of-range indices fall back to a default.
 */
#include "app/ConversionSettings.h"

#include <iterator>

namespace
{
const int32_t kImageResolutions[] = {36, 48, 72, 96, 120, 144, 216, 300, 600};
const float kImageQualities[] = {0.30f, 0.60f, 0.83f, 0.92f, 1.0f};
const int32_t kThreadIndexCount = 10;

// Example: index 9 on the nine resolutions, or index -1, returns the fallback 300.
template <class T, size_t N> T tableValue(const T (&table)[N], int32_t index, T fallback)
{
    if (index < 0 || static_cast<size_t>(index) >= N) {
        return fallback;
    }
    return table[index];
}
} // namespace

int32_t threadCountForIndex(int32_t index)
{
    // Index 0 gives 1 thread and 9 gives 10; anything else gives 0.
    return index >= 0 && index < kThreadIndexCount ? index + 1 : 0;
}

int32_t imageResolutionForIndex(int32_t index)
{
    return tableValue(kImageResolutions, index, 300);
}

float imageQualityForIndex(int32_t index)
{
    return tableValue(kImageQualities, index, 0.92f);
}

ConversionOptions conversionOptionsFromPreferences(const Preferences& preferences)
{
    ConversionOptions options;
    options.parseAnnotations = preferences.parseAnnotations;
    options.imageResolution = imageResolutionForIndex(preferences.imageDPIIndex);
    options.imageQuality = imageQualityForIndex(preferences.imageQualityIndex);
    // ConversionProgress overwrites this count for each job with its own mapping.
    options.threadCount = threadCountForIndex(preferences.threadMaxIndex);
    options.excelOptions.reset();
    return options;
}

ExcelOptions excelOptionsFromSettings(const ExcelSettings& settings)
{
    ExcelOptions options;
    options.formatStyle = settings.formatStyle;
    options.thousandSeparatorIndex = settings.thousandSeparator;
    // createSheets of 0 or below keeps sheets apart, 1 merges them by row, and any larger value
    // merges them without mergeByRow.
    options.mergeIntoOneSheet = settings.createSheets > 0;
    options.mergeByRow = settings.createSheets == 1;
    options.recogniseNumbers = true;
    options.overlapTextMode = settings.overlapText;
    options.keepColor1 = false;
    options.keepColor2 = false;
    return options;
}

const char* thousandSeparatorText(int32_t index)
{
    return KSExcelOutputSettings::thousandSeparatorForIndex(index);
}
