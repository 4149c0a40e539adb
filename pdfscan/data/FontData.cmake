# Compiles the font catalogue and the substitute table into the pdfscan library, so that no
# lookup depends on a file found at run time, and links fontconfig for the installed-font
# list. Included by pdfscan/CMakeLists.txt after the library target is defined.
set(_tw_font_data_cpp ${CMAKE_CURRENT_BINARY_DIR}/XPDFFontData.cpp)
add_custom_command(
    OUTPUT ${_tw_font_data_cpp}
    COMMAND ${CMAKE_COMMAND}
            -DTW_OUTPUT=${_tw_font_data_cpp}
            -DTW_FONTBOOK=${CMAKE_CURRENT_LIST_DIR}/FontBook.plist
            -DTW_FONTBOOK_REPLACE=${CMAKE_CURRENT_LIST_DIR}/FontBook_Replace.plist
            -P ${CMAKE_CURRENT_LIST_DIR}/EmbedFontData.cmake
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/FontBook.plist
            ${CMAKE_CURRENT_LIST_DIR}/FontBook_Replace.plist
            ${CMAKE_CURRENT_LIST_DIR}/EmbedFontData.cmake
    COMMENT "Embedding the font catalogue"
    VERBATIM)
target_sources(pdfscan PRIVATE ${_tw_font_data_cpp})
target_include_directories(pdfscan PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src)

pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(pdfscan PRIVATE PkgConfig::FONTCONFIG)
