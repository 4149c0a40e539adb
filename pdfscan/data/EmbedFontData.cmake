# cmake -DTW_OUTPUT=out.cpp -DTW_FONTBOOK=FontBook.plist -DTW_FONTBOOK_REPLACE=... -P this
# Writes a C++ source that defines the two property lists as byte arrays.
function(tw_embed_bytes file symbol out_var)
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR byte_count "${hex_length} / 2")
    # Every byte is written as a \xNN escape, so no escape can swallow the next character.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
    string(LENGTH "${escaped}" escaped_length)
    set(text "extern const char ${symbol}Data[] =\n")
    set(position 0)
    while(position LESS escaped_length)
        string(SUBSTRING "${escaped}" ${position} 128 line)
        string(APPEND text "    \"${line}\"\n")
        math(EXPR position "${position} + 128")
    endwhile()
    if(byte_count EQUAL 0)
        string(APPEND text "    \"\"\n")
    endif()
    string(APPEND text ";\nextern const size_t ${symbol}Size = ${byte_count};\n\n")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

tw_embed_bytes(${TW_FONTBOOK} kFontBookPlist fontbook)
tw_embed_bytes(${TW_FONTBOOK_REPLACE} kFontBookReplacePlist replace)
file(WRITE ${TW_OUTPUT}.tmp
     "// Generated from pdfscan/data/*.plist by EmbedFontData.cmake; do not edit.\n"
     "#include \"XPDFFontData_private.h\"\n\n"
     "${fontbook}${replace}")
file(RENAME ${TW_OUTPUT}.tmp ${TW_OUTPUT})
