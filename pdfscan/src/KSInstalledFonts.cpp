#include "pdfscan/KSInstalledFonts.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include <fontconfig/fontconfig.h>

#include "KSFontText_private.h"
#include "KSInstalledFontsCache.h"
#include "pdfscan/KSFontNameTests.h"

namespace
{

// One installed face with the two forms the loose levels compare against.
struct Face
{
    std::string face;     // as enumerated
    std::string spaced;   // separators made spaces
    std::string squeezed; // separators and spaces removed
};

struct Answer
{
    bool exists = false;
    std::string fullName;
};

// The face list and the remembered answers. The list is built once (under the exclusive
// lock, which makes concurrent first users wait for it) and then only read; the answers
// grow without limit, since a process meets a bounded number of font names and a cache that
// empties itself makes busy documents repeat the five-level scan.
struct InstalledFontsState
{
    std::shared_mutex lock;
    std::shared_ptr<const std::vector<Face>> faces;
    bool injected = false;
    std::vector<std::string> injectedNames;
    std::unordered_map<std::string, Answer> answers;
    std::atomic<uint64_t> generation{1};
};

InstalledFontsState& state()
{
    static InstalledFontsState* instance = new InstalledFontsState();
    return *instance;
}

std::shared_ptr<const std::vector<Face>> makeFaces(const std::vector<std::string>& list)
{
    auto faces = std::make_shared<std::vector<Face>>();
    faces->reserve(list.size());
    for (const std::string& name : list) {
        Face face;
        face.face = name;
        for (char c : name) {
            bool separator = KSFontText::isNameSeparator(c);
            face.spaced.push_back(separator ? ' ' : c);
            if (!separator && c != ' ') {
                face.squeezed.push_back(c);
            }
        }
        faces->push_back(std::move(face));
    }
    return faces;
}

std::shared_ptr<const std::vector<Face>> currentFaces()
{
    InstalledFontsState& s = state();
    {
        std::shared_lock<std::shared_mutex> reading(s.lock);
        if (s.faces) {
            return s.faces;
        }
    }
    std::unique_lock<std::shared_mutex> writing(s.lock);
    if (!s.faces) {
        std::vector<std::string> enumerated =
            s.injected ? s.injectedNames : KSInstalledFonts::enumerateFontconfigFamilies();
        s.faces = makeFaces(KSInstalledFonts::buildFaceList(enumerated));
    }
    return s.faces;
}

bool contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

// The five levels: exact, then equal or contained once separators are spaces or removed.
const Face* findFace(const std::vector<Face>& faces, const std::string& wanted, bool exactOnly)
{
    for (const Face& f : faces) {
        if (f.face == wanted) {
            return &f;
        }
    }
    if (exactOnly) {
        return nullptr;
    }
    const std::string trimmed = TrimFontNameStyle(wanted);
    for (const Face& f : faces) {
        if (f.spaced == trimmed) {
            return &f;
        }
    }
    for (const Face& f : faces) {
        if (f.squeezed == wanted || f.squeezed == trimmed) {
            return &f;
        }
    }
    for (const Face& f : faces) {
        if (contains(f.spaced, trimmed) || contains(trimmed, f.spaced)) {
            return &f;
        }
    }
    for (const Face& f : faces) {
        if (contains(f.squeezed, trimmed) || contains(trimmed, f.squeezed)) {
            return &f;
        }
    }
    return nullptr;
}

void appendStrings(FcStrList* list, std::vector<std::string>& paths, bool withFolders)
{
    if (!list) {
        return;
    }
    while (FcChar8* entry = FcStrListNext(list)) {
        std::string path(reinterpret_cast<const char*>(entry));
        paths.push_back(path);
        size_t slash = path.rfind('/');
        if (withFolders && slash != std::string::npos && slash > 0) {
            paths.push_back(path.substr(0, slash));
        }
    }
    FcStrListDone(list);
}

// Everything the family list of `config` was built from: the configuration files read and
// their folders, the configured font folders (absent ones too, so creating one later
// counts) and every folder scanned, subfolders included, plus the user's own places.
std::vector<std::string> fontconfigInputs(FcConfig* config)
{
    std::vector<std::string> paths;
    appendStrings(FcConfigGetConfigFiles(config), paths, true);
    appendStrings(FcConfigGetConfigDirs(config), paths, false);
    appendStrings(FcConfigGetFontDirs(config), paths, false);
    for (std::string& path : KSInstalledFontsCache::userPaths()) {
        paths.push_back(std::move(path));
    }
    return paths;
}

KSRef<KSString> newString(const std::string& text)
{
    return KSRef<KSString>::adopt(new KSString(text.c_str(), static_cast<int32_t>(text.size())));
}

} // namespace

std::string KSInstalledFonts::englishFaceAlias(const std::string& localisedFace)
{
    // Well-known Chinese face names that documents also give in English.
    static const std::unordered_map<std::string, std::string> kAliases = {
        {"常规", "Regular"},
        {"华文新魏", "STXinwei"},
        {"华文行楷", "STXingkai"},
        {"华文隶书", "STLiti"},
        {"华文琥珀", "STHupo"},
        {"华文彩云", "STCaiyun"},
        {"方正姚体", "FZYaoti"},
        {"方正姚体简体", "FZYaoTi-M06S"},
        {"方正舒体", "FZShuTi"},
        {"方正粗黑宋简体", "FZCuHeiSongS-B-GB"},
        {"方正小标宋简体", "FZXiaoBiaoSong-B05S"},
        {"方正大标宋简体", "FZDaBiaoSong-B06S"},
        {"方正书宋简体", "FZShuSong-Z01S"},
        {"方正仿宋", "FZFS--GB1-4"},
        {"华文仿宋", "FZFangSong"},
        {"苹方", "PingFangSC"},
        {"方正仿宋_GB2312", "FZFangSong_GB2312"},
        {"方正仿宋-Z02", "FZFangSong-Z02"},
        {"方正仿宋-Z02S", "FZFangSong-Z02S"},
        {"华文中宋", "STZhongsong"},
        {"华文宋体", "STSong"},
        {"华文楷体", "STKaiti"},
        {"华文细黑", "STXihei"},
        {"幼圆", "YouYuan"},
        {"隶书", "LiSu"},
        {"微软雅黑", "Microsoft YaHei"},
        {"微软正黑", "Microsoft JhengHei"},
        {"楷体_GB2312", "KaiTi_GB2312"},
        {"仿宋_GB2312", "FangSong_GB2312"},
        {"楷体", "KaiTi"},
        {"仿宋", "FangSong"},
        {"宋体", "SimSun"},
        {"新宋体", "NSimSun"},
        {"黑体", "SimHei"},
        {"標楷體", "BiauKai"},
        {"細明體", "MingLiU"},
        {"新細明體", "PMingLiU"},
        {"蘋果儷細宋", "Apple LiSung Light"},
        {"蘋果儷中黑", "Apple LiGothic Medium"},
        {"儷宋 Pro", "LiSong Pro Light"},
        {"儷黑 Pro", "LiHei Pro Medium"},
        // The Hanyi face's PostScript name; a spaced-out form of it would match nothing.
        {"汉仪大宋简", "HYa4gj"},
        {"爱奇艺黑体", "IQYHT"},
        {"等线", "DengXian"},
    };
    auto found = kAliases.find(localisedFace);
    return found == kAliases.end() ? std::string() : found->second;
}

std::vector<std::string> KSInstalledFonts::buildFaceList(const std::vector<std::string>& enumerated)
{
    std::vector<std::string> list;
    for (const std::string& name : enumerated) {
        // "@" marks vertical-writing variants; the bitmap "Courier" must never stand in for
        // "Courier New".
        if (name.find('@') != std::string::npos || name == "Courier") {
            continue;
        }
        if (std::find(list.begin(), list.end(), name) != list.end()) {
            continue;
        }
        list.push_back(name);
        std::string english = englishFaceAlias(name);
        if (!english.empty()) {
            list.push_back(english);
        }
    }
    return list;
}

std::vector<std::string> KSInstalledFonts::enumerateFontconfigFamilies()
{
    std::vector<std::string> names;
    // Loading fontconfig's configuration costs more than converting a small page; a list
    // saved by an earlier process answers while nothing it came from has changed.
    const std::string cachePath = KSInstalledFontsCache::defaultPath();
    if (KSInstalledFontsCache::read(cachePath, names)) {
        return names;
    }
    // A private configuration keeps the process-wide one untouched and is freed afterwards.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        return names;
    }
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
    FcFontSet* fonts = (pattern && objects) ? FcFontList(config, pattern, objects) : nullptr;
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            for (int k = 0;
                 FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k) {
                names.emplace_back(reinterpret_cast<const char*>(family));
            }
        }
        FcFontSetDestroy(fonts);
    }
    if (objects) {
        FcObjectSetDestroy(objects);
    }
    if (pattern) {
        FcPatternDestroy(pattern);
    }
    // fontconfig lists in no particular order; sorting makes "the first face that matches"
    // the same on every run.
    std::sort(names.begin(), names.end());
    // An empty list most likely means fontconfig failed this time: not worth keeping.
    if (!cachePath.empty() && !names.empty()) {
        KSInstalledFontsCache::write(cachePath, fontconfigInputs(config), names);
    }
    FcConfigDestroy(config);
    return names;
}

std::vector<std::string> KSInstalledFonts::faceNames()
{
    std::vector<std::string> names;
    for (const Face& face : *currentFaces()) {
        names.push_back(face.face);
    }
    return names;
}

KSRef<KSString> KSInstalledFonts::findFullNameForFontName(const KSString* name, bool exactOnly)
{
    if (!name || name->characterCount() < 2) {
        return nullptr;
    }
    InstalledFontsState& s = state();
    std::string key(1, exactOnly ? '1' : '0');
    key.append(name->cString(), static_cast<size_t>(name->length()));
    {
        std::shared_lock<std::shared_mutex> reading(s.lock);
        auto found = s.answers.find(key);
        if (found != s.answers.end()) {
            return found->second.exists ? newString(found->second.fullName) : nullptr;
        }
    }

    const uint64_t generation = s.generation.load();
    std::shared_ptr<const std::vector<Face>> faces = currentFaces();
    // A name that is not UTF-8 compares as empty text, as its UTF-16 form would be.
    std::string wanted = name->stdString();
    if (!KSFontText::isValidUTF8(wanted.data(), wanted.size())) {
        wanted.clear();
    }
    const Face* face = findFace(*faces, wanted, exactOnly);

    Answer answer;
    if (face) {
        answer.exists = true;
        answer.fullName = face->face;
    }
    {
        std::unique_lock<std::shared_mutex> writing(s.lock);
        if (s.generation.load() == generation) {
            s.answers.emplace(std::move(key), answer);
        }
    }
    return face ? newString(face->face) : nullptr;
}

void KSInstalledFonts::setEnumeratedFamiliesForTesting(const std::vector<std::string>& enumerated)
{
    InstalledFontsState& s = state();
    std::unique_lock<std::shared_mutex> writing(s.lock);
    s.injected = true;
    s.injectedNames = enumerated;
    s.faces = nullptr;
    s.answers.clear();
    s.generation.fetch_add(1);
}

void KSInstalledFonts::resetForTesting()
{
    InstalledFontsState& s = state();
    std::unique_lock<std::shared_mutex> writing(s.lock);
    s.injected = false;
    s.injectedNames.clear();
    s.faces = nullptr;
    s.answers.clear();
    s.generation.fetch_add(1);
}

uint64_t KSInstalledFonts::generation()
{
    return state().generation.load();
}

size_t KSInstalledFonts::cachedAnswerCount()
{
    InstalledFontsState& s = state();
    std::shared_lock<std::shared_mutex> reading(s.lock);
    return s.answers.size();
}

KSRef<KSString> SystemFont_FindFullNameForFontName(const KSString* name, bool exactOnly)
{
    return KSInstalledFonts::findFullNameForFontName(name, exactOnly);
}

bool SystemFont_IsFontNameExist(const KSString* name, bool exactOnly)
{
    return static_cast<bool>(KSInstalledFonts::findFullNameForFontName(name, exactOnly));
}
