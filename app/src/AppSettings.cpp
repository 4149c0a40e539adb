#include "app/AppSettings.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <utility>

#include "AtomicWrite_private.h"
#include "KSFoundation/KSFileUtils.h"
#include "SettingsFile_private.h"
#include "app/AppPaths.h"

namespace
{
const char* const kOpenFileAfterConversion = "isOpenFileAfterConversion";
const char* const kOptionsExcel = "Options-Excel";

// One stored value: its element name and where it lives in the record.
struct IntegerSlot
{
    const char* name;
    int32_t* value;
};

// atoi's reading, without its undefined behaviour on overflow: the value saturates.
int32_t integerFromText(const char* text)
{
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        if (value <= INT32_MAX) {
            value = value * 10 + (*p - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

// The next element called `name` after `after`, or from the first child of `parent` when
// nothing has been found yet.
pugi::xml_node findForward(pugi::xml_node parent, pugi::xml_node after, const char* name)
{
    return after ? after.next_sibling(name) : parent.child(name);
}

// Reads each slot in order, every search starting after the previous find.
void readForward(pugi::xml_node parent, const IntegerSlot* slots, size_t count)
{
    pugi::xml_node cursor;
    for (size_t i = 0; i < count; ++i) {
        pugi::xml_node found = findForward(parent, cursor, slots[i].name);
        if (found) {
            *slots[i].value = integerFromText(found.text().get());
            cursor = found;
        }
    }
}

// Sets each slot's element in order; a missing one goes right after the element found or
// added last, or at the end of `parent` when there is none yet.
void writeForward(pugi::xml_node parent, const std::pair<const char*, int32_t>* values,
                  size_t count)
{
    pugi::xml_node cursor;
    for (size_t i = 0; i < count; ++i) {
        pugi::xml_node found = findForward(parent, cursor, values[i].first);
        if (!found) {
            found = cursor ? parent.insert_child_after(values[i].first, cursor)
                           : parent.append_child(values[i].first);
        }
        found.text().set(std::to_string(values[i].second).c_str());
        cursor = found;
    }
}

int32_t flag(bool value)
{
    return value ? 1 : 0;
}

// Parses the file for a save: the empty document when there is no file, nothing when the
// file exists but cannot be read or parsed (it must then stay as it is).
bool loadForSave(const std::string& path, SettingsFile& file)
{
    if (fileExists(path.c_str())) {
        return file.load(path);
    }
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 &&
        !createDirectories(path.substr(0, slash).c_str())) {
        return false;
    }
    // Something (even a dangling link) at the path that cannot be opened is left alone.
    std::string ignored;
    bool exists = false;
    if (!readWholeFile(path, ignored, &exists) && exists) {
        return false;
    }
    return file.parse(SettingsFile::kEmptyDocument);
}
} // namespace

AppSettings::AppSettings() : filePath_(defaultFilePath()) {}

AppSettings::AppSettings(std::string filePath) : filePath_(std::move(filePath)) {}

std::string AppSettings::defaultFilePath()
{
    std::string folder = applicationConfigFolder();
    return folder.empty() ? std::string() : folder + "/Settings.xml";
}

Preferences AppSettings::loadPreferences() const
{
    Preferences preferences;
    SettingsFile file;
    if (!file.load(filePath_)) {
        return preferences;
    }
    int32_t openFile = flag(preferences.openFileAfterConversion);
    int32_t annotations = flag(preferences.parseAnnotations);
    const IntegerSlot slots[] = {
        {kOpenFileAfterConversion, &openFile},
        {"isParserAnnots", &annotations},
        {"threadMax_Index", &preferences.threadMaxIndex},
        {"imageDPI_Index", &preferences.imageDPIIndex},
        {"imageQuality_Index", &preferences.imageQualityIndex},
    };
    readForward(file.root(), slots, std::size(slots));
    preferences.openFileAfterConversion = openFile != 0;
    preferences.parseAnnotations = annotations != 0;
    return preferences;
}

bool AppSettings::savePreferences(const Preferences& preferences) const
{
    SettingsFile file;
    if (!loadForSave(filePath_, file)) {
        return false;
    }
    const std::pair<const char*, int32_t> values[] = {
        {kOpenFileAfterConversion, flag(preferences.openFileAfterConversion)},
        {"isParserAnnots", flag(preferences.parseAnnotations)},
        {"threadMax_Index", preferences.threadMaxIndex},
        {"imageDPI_Index", preferences.imageDPIIndex},
        {"imageQuality_Index", preferences.imageQualityIndex},
    };
    writeForward(file.root(), values, std::size(values));
    return writeFileAtomically(filePath_, file.text());
}

ExcelSettings AppSettings::loadExcelSettings() const
{
    ExcelSettings settings;
    SettingsFile file;
    if (!file.load(filePath_)) {
        return settings;
    }
    pugi::xml_node root = file.root();
    int32_t openFile = flag(settings.openFileAfterConversion);
    const IntegerSlot openSlot[] = {{kOpenFileAfterConversion, &openFile}};
    readForward(root, openSlot, 1);
    settings.openFileAfterConversion = openFile != 0;

    pugi::xml_node options = root.child(kOptionsExcel);
    if (options) {
        const IntegerSlot slots[] = {
            {"m_formatStyle", &settings.formatStyle},
            {"m_thousandSeparator", &settings.thousandSeparator},
            {"m_overlapText", &settings.overlapText},
            {"m_creatSheets", &settings.createSheets},
        };
        readForward(options, slots, std::size(slots));
    }
    return settings;
}

bool AppSettings::saveExcelSettings(const ExcelSettings& settings) const
{
    SettingsFile file;
    if (!loadForSave(filePath_, file)) {
        return false;
    }
    pugi::xml_node root = file.root();
    const std::pair<const char*, int32_t> openValue[] = {
        {kOpenFileAfterConversion, flag(settings.openFileAfterConversion)}};
    writeForward(root, openValue, 1);

    pugi::xml_node options = root.child(kOptionsExcel);
    if (!options) {
        options = root.append_child(kOptionsExcel);
    }
    const std::pair<const char*, int32_t> values[] = {
        {"m_formatStyle", settings.formatStyle},
        {"m_thousandSeparator", settings.thousandSeparator},
        {"m_overlapText", settings.overlapText},
        {"m_creatSheets", settings.createSheets},
    };
    writeForward(options, values, std::size(values));
    return writeFileAtomically(filePath_, file.text());
}
