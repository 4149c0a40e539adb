// AppSettings: the preferences and Excel settings kept in the XML file Settings.xml.
//
// The file as this class writes it (lines end with CR LF, no indentation):
//
//   <?xml version="1.0" ?>
//   <Settings>
//   <isOpenFileAfterConversion>1</isOpenFileAfterConversion>
//   <isParserAnnots>1</isParserAnnots>
//   <threadMax_Index>3</threadMax_Index>
//   <imageDPI_Index>5</imageDPI_Index>
//   <imageQuality_Index>3</imageQuality_Index>
//   <Options-Excel>
//   <m_formatStyle>0</m_formatStyle>
//   <m_thousandSeparator>0</m_thousandSeparator>
//   <m_overlapText>0</m_overlapText>
//   <m_creatSheets>0</m_creatSheets>
//   </Options-Excel>
//   </Settings>
//
// Every call opens and parses the file anew; nothing is cached. A missing, unreadable or
// malformed file is never an error for the user: loads give the defaults and saves into a
// malformed file change nothing. An existing file is edited, never rebuilt: elements,
// comments and text that this class does not know survive a save, and a file declared in
// another single-byte encoding, or stored as UTF-16 or UTF-32, is written back in that form.
//
// Elements are found by a forward search: each one is looked for after the element that the
// previous successful search found, so a file with "isParserAnnots" before
// "isOpenFileAfterConversion" reads "isParserAnnots" as its default. A save sets each
// element it finds and adds a missing one right after the element found or added last, so
// files keep the order above.
//
// Integer texts read like atoi: leading white space, an optional sign, decimal digits; 0
// when there are none. Values out of range for their tables are kept as read; the builders
// in ConversionSettings.h turn them into defaults.
#pragma once

#include <string>

#include "app/ExcelSettings.h"
#include "app/Preferences.h"

class AppSettings
{
public:
    // The settings of the current user: applicationConfigFolder() + "/Settings.xml".
    AppSettings();
    // Settings kept in the file at `filePath` (UTF-8).
    explicit AppSettings(std::string filePath);

    // The user's settings file: applicationConfigFolder() + "/Settings.xml"; empty when
    // there is no configuration folder (loads then give the defaults, saves fail).
    static std::string defaultFilePath();
    const std::string& filePath() const { return filePath_; }

    // The five preference values; each one absent from the file keeps its default.
    Preferences loadPreferences() const;
    // Writes the five preference values, creating the folders and the file when missing.
    // False when nothing was written: the file exists but cannot be read or is not
    // well-formed XML (it is then left exactly as it was), or the write failed (the old
    // file is kept whole).
    bool savePreferences(const Preferences& preferences) const;

    // "isOpenFileAfterConversion" and the four values under "Options-Excel".
    ExcelSettings loadExcelSettings() const;
    // Writes "isOpenFileAfterConversion" and the four values under "Options-Excel"; the
    // same failures as savePreferences.
    bool saveExcelSettings(const ExcelSettings& settings) const;

private:
    std::string filePath_;
};
