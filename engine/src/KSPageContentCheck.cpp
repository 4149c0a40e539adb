#include "engine/KSPageContentCheck.h"

#include <cstring>
#include <set>
#include <vector>

// Object.h comes first: the headers after it complete its types.
#include <Object.h>

#include <Array.h>
#include <Dict.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>

#include "engine/KSPDFExporter.h"

namespace
{
// Objects visited per page at most: a page's resources hold hundreds, a large form tree some
// thousands. A page that leads to more does not fit (the walk's own memory has a bound).
constexpr size_t kMaxObjects = 1000000;
constexpr int kReadChunk = 64 * 1024;

// An object still to visit; the entries of a name map (a resource category such as
// /XObject) are names the PDF chose, so none of them is skipped.
struct Pending
{
    Object object;
    bool isNameMap;
};

// Resource categories and other dictionaries keyed by names of the PDF's own choosing,
// among them the appearance states of an annotation (/AP /N, /D, /R), any of which /AS may
// pick for drawing.
bool isNameMapKey(const char* key)
{
    static const char* const maps[] = {"Font",    "XObject",    "ExtGState",  "Pattern",
                                       "Shading", "ColorSpace", "Properties", "CharProcs",
                                       "N",       "D",          "R"};
    for (const char* name : maps) {
        if (std::strcmp(key, name) == 0) {
            return true;
        }
    }
    return false;
}

// Entries that lead away from what the page draws: back to pages and the document's
// structure, to other annotations and to actions.
bool isSkippedKey(const char* key)
{
    static const char* const skipped[] = {
        "Parent", "P",   "Pg",           "Dest",          "A",     "AA", "Next",     "Prev",
        "Popup",  "IRT", "StructParent", "StructParents", "Thumb", "B",  "Metadata", "PieceInfo"};
    for (const char* name : skipped) {
        if (std::strcmp(key, name) == 0) {
            return true;
        }
    }
    return false;
}

// Only containers and references can lead to streams.
void pushContainer(std::vector<Pending>& pending, const Object& object, bool isNameMap = false)
{
    if (object.isRef() || object.isDict() || object.isArray() || object.isStream()) {
        pending.push_back({object.copy(), isNameMap});
    }
}

bool isDocumentStructure(Dict* dict)
{
    Object type = dict->lookupNF("Type").copy();
    return type.isName("Page") || type.isName("Pages") || type.isName("Catalog");
}

// The stream whose bytes the core reads whole or lexes: the stream itself, the input of a
// JPEG 2000 or JBIG2 decoder, or none for an image decoded row by row.
Stream* measuredPart(Stream* stream, Dict* dict)
{
    Object subtype = dict ? dict->lookupNF("Subtype").copy() : Object(objNull);
    if (!subtype.isName("Image")) {
        return stream;
    }
    for (Stream* part = stream; part; part = part->getNextStream()) {
        if (part->getKind() == strJPX || part->getKind() == strJBIG2) {
            return part->getNextStream();
        }
    }
    return nullptr;
}

// Bytes the stream decodes to, read until `limit` is passed or the flag is set.
int64_t decodedSize(Stream* stream, int64_t limit, const char* cancelFlag)
{
    // One buffer per worker, kept: a fresh zeroed 64 KiB block per stream costs more than
    // measuring a small content stream, as the allocator consolidates its free lists for it.
    thread_local std::vector<unsigned char> buffer(kReadChunk);
    int64_t total = 0;
    stream->reset();
    while (total <= limit && !KSIsCancelFlagSet(cancelFlag)) {
        const int n = stream->doGetChars(kReadChunk, buffer.data());
        if (n <= 0) {
            break;
        }
        total += n;
    }
    stream->close();
    return total;
}
} // namespace

bool KSPageContentCheck::fits(Page* page, int64_t maxBytes, const char* cancelFlag,
                              int64_t* decodedBytes)
{
    int64_t total = 0;
    if (decodedBytes) {
        *decodedBytes = 0;
    }
    PDFDoc* doc = page ? page->getDoc() : nullptr;
    XRef* xref = doc ? doc->getXRef() : nullptr;
    if (!xref) {
        return true;
    }

    std::vector<Pending> pending;
    pushContainer(pending, *page->getResourceDictObject());
    pushContainer(pending, page->getContents());
    pushContainer(pending, page->getAnnotsObject());
    std::set<Ref> visited;
    size_t objects = 0;

    while (!pending.empty() && total <= maxBytes && objects < kMaxObjects) {
        if (KSIsCancelFlagSet(cancelFlag)) {
            break;
        }
        Object object = std::move(pending.back().object);
        const bool isNameMap = pending.back().isNameMap;
        pending.pop_back();
        ++objects;
        Ref ref = Ref::INVALID();
        if (object.isRef()) {
            ref = object.getRef();
            if (!visited.insert(ref).second) {
                continue;
            }
            object = object.fetch(xref);
        }
        Dict* dict = nullptr;
        if (object.isStream()) {
            dict = object.streamGetDict();
            Stream* part = measuredPart(object.getStream(), dict);
            if (part) {
                const StreamKey key(ref.num, ref.gen);
                int64_t size = -1;
                if (ref != Ref::INVALID()) {
                    std::lock_guard<std::mutex> guard(lock_);
                    auto& known = sizes_[doc];
                    auto found = known.find(key);
                    if (found != known.end()) {
                        size = found->second;
                    }
                }
                if (size < 0) {
                    size = decodedSize(part, maxBytes - total, cancelFlag);
                    // Only whole measures are kept: a cut one says nothing to a page with
                    // more room left.
                    if (ref != Ref::INVALID() && size <= maxBytes - total &&
                        !KSIsCancelFlagSet(cancelFlag)) {
                        std::lock_guard<std::mutex> guard(lock_);
                        sizes_[doc][key] = size;
                    }
                }
                total += size;
            }
        } else if (object.isDict()) {
            dict = object.getDict();
        } else if (object.isArray()) {
            Array* array = object.getArray();
            for (int i = 0; i < array->getLength(); ++i) {
                pushContainer(pending, array->getNF(i));
            }
        }
        if (dict && (isNameMap || !isDocumentStructure(dict))) {
            for (int i = 0; i < dict->getLength(); ++i) {
                const char* key = dict->getKey(i);
                if (isNameMap || !isSkippedKey(key)) {
                    pushContainer(pending, dict->getValNF(i), !isNameMap && isNameMapKey(key));
                }
            }
        }
    }
    if (decodedBytes) {
        *decodedBytes = total;
    }
    const bool tooManyObjects = objects >= kMaxObjects && !pending.empty();
    return total <= maxBytes && !tooManyObjects && !KSIsCancelFlagSet(cancelFlag);
}

void KSPageContentCheck::clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    sizes_.clear();
}
