// The values of the preferences dialog as stored in Settings.xml (see AppSettings).
#pragma once

#include <cstdint>

// Defaults are the values of a settings file that has none of the elements.
struct Preferences
{
    // "isOpenFileAfterConversion": open each output file after a successful job.
    bool openFileAfterConversion = true;
    // "isParserAnnots": the text of annotations reaches the sheet too.
    bool parseAnnotations = true;
    // "threadMax_Index": 0 to 9, the thread count less one.
    int32_t threadMaxIndex = 3;
    // "imageDPI_Index": 0 to 8, into 36, 48, 72, 96, 120, 144, 216, 300, 600 dpi.
    int32_t imageDPIIndex = 5;
    // "imageQuality_Index": 0 to 4, into 30%, 60%, 83%, 92%, 100%.
    int32_t imageQualityIndex = 3;
};
