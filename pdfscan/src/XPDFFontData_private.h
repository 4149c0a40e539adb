// The property lists compiled into the program (generated from pdfscan/data/ at build time).
#pragma once

#include <cstddef>

extern const char kFontBookPlistData[];
extern const size_t kFontBookPlistSize;
extern const char kFontBookReplacePlistData[];
extern const size_t kFontBookReplacePlistSize;
