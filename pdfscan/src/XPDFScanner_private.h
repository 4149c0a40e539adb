// Private state of the page scanner, shared by its text and graphics sources.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <Dict.h>
#include <GfxState.h>
#include <Object.h>

#include "KSFoundation/KSPath.h"
#include "KSFoundation/KSRef.h"
#include "pdfscan/XPDFFontIdentifier.h"
#include "pdfscan/XPDFFontInfo.h"
#include "pdfscan/XPDFScanner.h"
#include "pdfscan/XPDFTextEvent.h"

namespace xpdfscan
{
constexpr size_t kMaxFormNameBytes = 255;
constexpr double kMatrixLimit = 1e10;

// The /XObject dictionary of one level of resources; levels without resources of their
// own (forms without /Resources) have none and defer to their parent, as the core does.
struct ResourceScope
{
    Object xObjects;
    std::shared_ptr<const ResourceScope> parent;
};

inline std::shared_ptr<const ResourceScope> makeScope(Dict* resources,
                                                      std::shared_ptr<const ResourceScope> parent)
{
    auto scope = std::make_shared<ResourceScope>();
    if (resources) {
        Object xObjects = resources->lookup("XObject");
        if (xObjects.isDict()) {
            scope->xObjects = std::move(xObjects);
        }
    }
    scope->parent = std::move(parent);
    return scope;
}

inline std::string nameOfXObject(const ResourceScope* scope, Ref ref)
{
    for (; scope; scope = scope->parent.get()) {
        if (!scope->xObjects.isDict()) {
            continue;
        }
        Dict* dict = scope->xObjects.getDict();
        for (int i = 0; i < dict->getLength(); ++i) {
            const Object& value = dict->getValNF(i);
            if (value.isRef() && value.getRef() == ref) {
                std::string name = dict->getKey(i);
                if (name.size() > kMaxFormNameBytes) {
                    name.resize(kMaxFormNameBytes);
                }
                return name;
            }
        }
    }
    return std::string();
}

inline bool isTransparencyGroup(Dict* formDict)
{
    Object group = formDict->lookup("Group");
    if (!group.isDict()) {
        return false;
    }
    Object subtype = group.dictLookup("S");
    return subtype.isName("Transparency");
}

// The text state that the events carry and q/Q save and restore.
struct TextFrame
{
    double textMatrix[6] = {1, 0, 0, 1, 0, 0};
    double lineX = 0;
    double lineY = 0;
    float formOpacity = 1.0f;
    std::string formName;
    int32_t formDepth = 0;
    std::shared_ptr<const ResourceScope> resources;
    // Saved by the interpreter around a pattern-filled string: restoring it must not take
    // the pen back to the start of the string.
    bool keepsPosition = false;
};

// A form (or annotation appearance) about to be drawn: applied at the next saveState.
struct PendingForm
{
    bool active = false;
    bool transparencyGroup = false;
    std::shared_ptr<const ResourceScope> resources;
};

inline double clampMatrixElement(double value)
{
    return std::min(kMatrixLimit, std::max(-kMatrixLimit, value));
}

// Enough of a path to tell whether a stroke paints the path that a fill just painted.
struct PathSnapshot
{
    const GfxPath* path = nullptr;
    int subpaths = 0;
    int points = 0;
    double checksum = 0;

    bool operator==(const PathSnapshot& other) const
    {
        return path == other.path && subpaths == other.subpaths && points == other.points &&
               checksum == other.checksum;
    }
};

PathSnapshot snapshotOf(const GfxPath* path);

struct PendingPaint
{
    bool active = false;
    PathSnapshot snapshot;
    KSRef<KSPath> path; // built when the fill was painted
    bool eoFill = false;
    // The state of the fill, kept for the event: the core may free its own before the fill
    // is delivered.
    std::unique_ptr<GfxState> stateCopy;
    XPDFTextEvent event{};
    std::string formName;
};
// Replacement text (/ActualText) being collected: the glyphs it encloses are not
// delivered; the text is, once, at the first of them and as wide as all of them.
struct PendingActualText
{
    // Spans inside a span are part of the outer one.
    int32_t depth = 0;
    std::vector<uint32_t> codePoints;
    bool sawGlyph = false;
    // The state at the first enclosed glyph, kept for the event.
    std::unique_ptr<GfxState> stateCopy;
    XPDFTextEvent event{};
    std::string formName;
    // Pen at the first enclosed glyph, and the end of the last glyph's own extent.
    double startX = 0;
    double startY = 0;
    double extentEnd = 0;
};
} // namespace xpdfscan

struct XPDFScanner::Members
{
    xpdfscan::TextFrame current;
    std::vector<xpdfscan::TextFrame> saved;
    // The interpreter's line start as last seen, to turn its changes into line moves.
    double coreLineX = 0;
    double coreLineY = 0;
    int32_t formCounter = 0;
    xpdfscan::PendingForm pending;
    int32_t softMaskDepth = 0;
    bool inString = false;
    // Per text operator: where the pen was, and whether strings and glyphs were seen.
    double opLineX = 0;
    double opLineY = 0;
    bool opHadString = false;
    bool opHadGlyph = false;
    std::string string;
    size_t stringOffset = 0;
    float lastAdvance = 0;
    XRef* xref = nullptr;
    std::shared_ptr<const xpdfscan::ResourceScope> pageResources;
    // One record per core font object, holding the font alive for the page's scan.
    std::unordered_map<const GfxFont*, std::unique_ptr<XPDFFontInfo>> fonts;
    // The record asked for last: glyphs come in long runs of one font.
    const GfxFont* lastFont = nullptr;
    XPDFFontInfo* lastFontInfo = nullptr;
    // The text object of the last glyph, used again for the next one when the delegate
    // kept no reference to it.
    KSRef<KSString> glyphText;
    XPDFFontIdentifier ownIdentifier;
    XPDFFontIdentifier* identifier = &ownIdentifier;

    // A plain fill waiting for the stroke of the same operator (B, b, B*, b*): the core
    // reports the two halves one after the other.
    xpdfscan::PendingPaint pendingFill;
    xpdfscan::PendingActualText actualText;
    // Own width of the glyph being delivered (XPDFTextEvent::glyphWidth).
    double glyphWidth = 0;
    // Size of the saved-state stack when the interpreter began painting a pattern inside a
    // path (-1 when not): its clip tells what the pattern paints, its own fills are not
    // page content.
    int64_t patternStackSize = -1;
    bool patternClipSeen = false;
    // Failures to write picture files, for the caller to show.
    std::vector<std::string> messages;
};
