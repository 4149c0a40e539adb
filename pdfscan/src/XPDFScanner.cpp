// The page scanner: an output device of the PDF core that draws nothing and reports events.
//
// What the core does not expose is tracked here from the calls its interpreter does make:
//
// - Text position. The core's text matrix changes only at BT and Tm; Td, TD, T*, ' and "
//   move its line start (GfxState lineX/lineY), Q does not restore that line start, and the
//   advances it reports are already transformed by the text matrix. The events instead carry
//   a line matrix that moves with every line move plus an offset along the line, both saved
//   and restored with q/Q. So the device keeps its own text frame: updateTextMat (BT, Tm)
//   resets it to the core's text matrix; each updateTextPos folds the change of the core's
//   line start in as a line move; updateTextShift applies TJ numbers; saveState and
//   restoreState push and pop the frame.
//
// - Glyph advances. Each glyph is decoded again from the string bytes (beginString gives
//   them) for its width per unit of font size, so that glyphs without a Unicode mapping can
//   advance by the last advance of the string instead of their own width.
//
// - Hidden optional content. The core shows no glyph while content is hidden but still
//   reports the TJ numbers of hidden arrays. A text operator whose strings produced no glyph
//   at all is taken as hidden: the pen goes back to where the operator found it.
//
// - Form opacity, form names and depth. beginForm gives the form's object reference just
//   before the form's graphics state is saved: the name is found by looking the reference
//   up in the /XObject dictionaries of the resources in use (the device keeps that chain),
//   and the new state's opacity is computed at the saveState that follows, from the fill
//   opacity in force where the form is painted (before the core resets it to 1 inside a
//   transparency group). Annotation appearances are announced by the annotation-decide
//   callback and get the same treatment.
//
// - Soft masks. The core runs the soft-mask group through the device between
//   beginTransparencyGroup(forSoftMask) and setSoftMask: nothing in between is reported,
//   and after the mask the fill opacity is halved when it is below 1.
//
// - Cancellation. The core asks the abort query only every few operators, so the device
//   also asks it before the page and before each glyph; and while the page is displayed,
//   a set cancel flag makes the document's file read as ended (XPDFFileStream_private.h).
#include "pdfscan/XPDFScanner.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <Annot.h>
#include <Dict.h>
#include <GfxFont.h>
#include <GfxState.h>
#include <Object.h>
#include <PDFDocEncoding.h>
#include <Page.h>
#include <XRef.h>
#include <goo/GooString.h>

#include "KSFoundation/KSDictionary.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSString.h"
#include "XPDFFileStream_private.h"
#include "XPDFScanner_private.h"
#include "pdfscan/XPDFFontIdentifier.h"
#include "pdfscan/XPDFFontInfo.h"
#include "pdfscan/XPDFScannerDelegate.h"
#include "pdfscan/XPDFTextEvent.h"
#include "pdfscan/XPDFUnicode.h"

using namespace xpdfscan;

namespace
{
constexpr int32_t kMaxCodePointsPerGlyph = 8;
} // namespace

XPDFScanner::XPDFScanner(XPDFScannerDelegate* delegate, const KSString* workFolder,
                         const char* cancelFlag)
    : delegate_(delegate), cancelFlag_(cancelFlag),
      workFolder_(KSRef<KSString>::retain(const_cast<KSString*>(workFolder))),
      xObjects_(KSRef<KSDictionary>::adopt(new KSDictionary())), m_(std::make_unique<Members>())
{
    if (workFolder && workFolder->length() > 0) {
        mediaFolder_ =
            KSRef<KSString>::adopt(KSString::newWithFormat("%s/tempMedia", workFolder->cString()));
        ensureDirectory(mediaFolder_.get());
    } else {
        // Without a work folder no picture is written: "/tempMedia" would be a folder of
        // the file system's root.
        mediaFolder_ = KSRef<KSString>::adopt(new KSString());
    }
}

XPDFScanner::~XPDFScanner() = default;

bool XPDFScanner::isCancelled() const
{
    return cancelFlag_ && __atomic_load_n(cancelFlag_, __ATOMIC_RELAXED) != 0;
}

bool XPDFScanner_Callback_isCancelled(void* scanner)
{
    if (!scanner) {
        return true;
    }
    return static_cast<XPDFScanner*>(scanner)->isCancelled();
}

void XPDFScanner::setFontIdentifier(XPDFFontIdentifier* identifier)
{
    m_->identifier = identifier ? identifier : &m_->ownIdentifier;
}

int32_t XPDFScanner::scanPageAtIndex(Page* page, int32_t pageIndex, bool skipGraphics,
                                     bool includeAnnotations)
{
    xObjects_ = KSRef<KSDictionary>::adopt(new KSDictionary());
    if (!page || !page->isOk()) {
        return kStatusNoPage;
    }
    skipGraphics_ = skipGraphics;
    pageIndex_ = pageIndex;
    includeAnnotations_ = includeAnnotations;
    m_->messages.clear();
    m_->pageResources = makeScope(page->getResourceDict(), nullptr);

    // Cancelling also cuts off the reads of the document's file: forms and soft masks that
    // draw one another a few operators at a time never reach the abort query.
    XPDFFileStream::Interrupt* interrupt = XPDFFileStream::interruptOf(page);
    if (interrupt) {
        interrupt->flag.store(cancelFlag_);
    }
    page->displaySlice(this, 72.0, 72.0, 0, false, true, -1, -1, -1, -1, false,
                       XPDFScanner_Callback_isCancelled, this, annotationDecision, this);
    if (interrupt) {
        interrupt->flag.store(nullptr);
    }

    flushPendingFill();
    m_->actualText = xpdfscan::PendingActualText();
    m_->glyphText.reset();
    m_->lastFont = nullptr;
    m_->lastFontInfo = nullptr;
    m_->fonts.clear();
    m_->saved.clear();
    m_->current = TextFrame();
    m_->pending = PendingForm();
    m_->pageResources.reset();
    return kStatusFinished;
}

bool XPDFScanner::annotationDecision(Annot* annot, void* data)
{
    auto* scanner = static_cast<XPDFScanner*>(data);
    if (!scanner || !scanner->includeAnnotations_ || scanner->isCancelled() || !annot) {
        return false;
    }
    Members& m = *scanner->m_;
    PendingForm pending;
    pending.active = true;
    pending.resources = m.current.resources;
    Object appearance = annot->getAppearance();
    if (appearance.isRef() && m.xref) {
        appearance = appearance.fetch(m.xref);
    }
    if (appearance.isStream()) {
        Dict* dict = appearance.streamGetDict();
        pending.transparencyGroup = isTransparencyGroup(dict);
        Object resources = dict->lookup("Resources");
        pending.resources =
            makeScope(resources.isDict() ? resources.getDict() : nullptr, m.current.resources);
    }
    m.pending = std::move(pending);
    return true;
}

bool XPDFScanner::useShadedFills(int)
{
    // Otherwise the core breaks every shading into thousands of small fills.
    return true;
}

bool XPDFScanner::checkPageSlice(Page*, double, double, int, bool, bool, int, int, int, int, bool,
                                 bool (*)(void*), void*, bool (*)(Annot*, void*), void*)
{
    return !isCancelled();
}

void XPDFScanner::startPage(int, GfxState* state, XRef* xref)
{
    // Events report positions in the page's default user space: the page's rotation and
    // crop box are applied later, by whoever lays the page out.
    state->setCTM(1, 0, 0, 1, 0, 0);
    m_->xref = xref;
    m_->current = TextFrame();
    m_->current.resources = m_->pageResources;
    m_->saved.clear();
    m_->coreLineX = state->getLineX();
    m_->coreLineY = state->getLineY();
    m_->formCounter = 0;
    m_->pending = PendingForm();
    m_->softMaskDepth = 0;
    m_->inString = false;
    m_->pendingFill = PendingPaint();
    m_->patternStackSize = -1;
    m_->patternClipSeen = false;
}

void XPDFScanner::endPage()
{
    flushPendingFill();
    m_->pending = PendingForm();
}

void XPDFScanner::saveState(GfxState* state)
{
    flushPendingFill();
    if (!inPatternPaint() && state->isPath() &&
        ((state->getFillColorSpace() && state->getFillColorSpace()->getMode() == csPattern) ||
         (state->getStrokeColorSpace() && state->getStrokeColorSpace()->getMode() == csPattern))) {
        // The core is about to paint a pattern inside the current path.
        m_->patternStackSize = static_cast<int64_t>(m_->saved.size());
        m_->patternClipSeen = false;
    }
    m_->saved.push_back(m_->current);
    m_->saved.back().keepsPosition = m_->inString;
    if (m_->pending.active) {
        // The state being made belongs to a form: it inherits the parent's form opacity,
        // at most 0.8 for a transparency group, times the fill opacity where it is painted.
        float inherited = m_->current.formOpacity;
        if (m_->pending.transparencyGroup && inherited > 0.8f) {
            inherited = 0.8f;
        }
        m_->current.formOpacity = static_cast<float>(inherited * state->getFillOpacity());
        m_->current.resources = std::move(m_->pending.resources);
        m_->pending = PendingForm();
    }
}

void XPDFScanner::restoreState(GfxState* state)
{
    flushPendingFill();
    if (!m_->saved.empty()) {
        TextFrame restored = std::move(m_->saved.back());
        m_->saved.pop_back();
        if (restored.keepsPosition) {
            // The state saved for a pattern-filled string: the string's glyphs advanced the
            // pen, and the next string starts after them.
            std::memcpy(restored.textMatrix, m_->current.textMatrix, sizeof restored.textMatrix);
            restored.lineX = m_->current.lineX;
            restored.lineY = m_->current.lineY;
            restored.keepsPosition = false;
        }
        m_->current = std::move(restored);
        if (static_cast<int64_t>(m_->saved.size()) == m_->patternStackSize) {
            m_->patternStackSize = -1;
        }
    }
    // The core does not restore its line start with Q: later line moves are relative to it.
    m_->coreLineX = state->getLineX();
    m_->coreLineY = state->getLineY();
}

XPDFFontInfo* XPDFScanner::fontInfoFor(GfxState* state, const std::shared_ptr<GfxFont>& font)
{
    if (!font) {
        return nullptr;
    }
    if (font.get() == m_->lastFont) {
        return m_->lastFontInfo;
    }
    auto found = m_->fonts.find(font.get());
    if (found != m_->fonts.end()) {
        m_->lastFont = font.get();
        m_->lastFontInfo = found->second.get();
        return m_->lastFontInfo;
    }
    auto info = std::make_unique<XPDFFontInfo>(font);
    XPDFFontInfo* result = info.get();
    m_->fonts.emplace(font.get(), std::move(info));
    m_->lastFont = font.get();
    m_->lastFontInfo = result;
    xpdf_callBack_didScanFont(state, result, state ? state->getFontSize() : 0.0);
    return result;
}

void XPDFScanner::xpdf_callBack_didScanFont(GfxState*, XPDFFontInfo* font, double)
{
    if (!font || isCancelled()) {
        return;
    }
    m_->identifier->identify(font);
}

void XPDFScanner::updateFont(GfxState* state)
{
    // The core reports a font selection lazily, before the first glyph after Tf or Q.
    const std::shared_ptr<GfxFont>& font = state->getFont();
    if (!font) {
        return;
    }
    XPDFFontInfo* info = fontInfoFor(state, font);
    xpdf_callBack_didScanFont(state, info, state->getFontSize());
}

void XPDFScanner::updateTextMat(GfxState* state)
{
    std::memcpy(m_->current.textMatrix, state->getTextMat(), sizeof m_->current.textMatrix);
    m_->current.lineX = 0;
    m_->current.lineY = 0;
    m_->coreLineX = state->getLineX();
    m_->coreLineY = state->getLineY();
}

void XPDFScanner::updateTextPos(GfxState* state)
{
    double tx = state->getLineX() - m_->coreLineX;
    double ty = state->getLineY() - m_->coreLineY;
    m_->coreLineX = state->getLineX();
    m_->coreLineY = state->getLineY();
    double* m = m_->current.textMatrix;
    m[4] = m[0] * tx + m[2] * ty + m[4];
    m[5] = m[1] * tx + m[3] * ty + m[5];
    for (int i = 0; i < 6; ++i) {
        m[i] = clampMatrixElement(m[i]);
    }
    m_->current.lineX = 0;
    m_->current.lineY = 0;
}

void XPDFScanner::updateTextShift(GfxState* state, double shift)
{
    const std::shared_ptr<GfxFont>& font = state->getFont();
    if (!font) {
        return;
    }
    double move = -shift / 1000.0 * state->getFontSize();
    if (font->getWMode() == 0) {
        m_->current.lineX += move * state->getHorizScaling();
    } else {
        m_->current.lineY += move;
    }
}

void XPDFScanner::beginStringOp(GfxState*)
{
    m_->opLineX = m_->current.lineX;
    m_->opLineY = m_->current.lineY;
    m_->opHadString = false;
    m_->opHadGlyph = false;
}

void XPDFScanner::endStringOp(GfxState*)
{
    if (m_->opHadString && !m_->opHadGlyph) {
        m_->current.lineX = m_->opLineX;
        m_->current.lineY = m_->opLineY;
    }
}

void XPDFScanner::beginString(GfxState*, const GooString* s)
{
    flushPendingFill();
    m_->string = s ? s->toStr() : std::string();
    m_->inString = true;
    m_->opHadString = true;
    m_->stringOffset = 0;
    m_->lastAdvance = 0;
}

void XPDFScanner::endString(GfxState*)
{
    m_->inString = false;
    m_->string.clear();
    m_->stringOffset = 0;
}

void XPDFScanner::drawChar(GfxState* state, double, double, double, double, double, double,
                           CharCode, int nBytes, const Unicode* u, int uLen)
{
    const std::shared_ptr<GfxFont>& font = state->getFont();
    if (!font) {
        return;
    }
    XPDFFontInfo* info = fontInfoFor(state, font);
    m_->opHadGlyph = true;

    // The same character decoded again from the string for its unscaled width.
    double w0 = 0;
    double w1 = 0;
    bool isSpaceByte = false;
    const std::string& s = m_->string;
    if (m_->stringOffset < s.size()) {
        const char* p = s.data() + m_->stringOffset;
        int remaining = static_cast<int>(s.size() - m_->stringOffset);
        CharCode code = 0;
        const Unicode* u2 = nullptr;
        int uLen2 = 0;
        double ox = 0;
        double oy = 0;
        int n = font->getNextChar(p, remaining, &code, &u2, &uLen2, &w0, &w1, &ox, &oy);
        if (n < 1) {
            n = 1;
        }
        isSpaceByte = n == 1 && *p == ' ';
        m_->stringOffset += static_cast<size_t>(n);
        (void)nBytes;
    }

    uint32_t codePoints[kMaxCodePointsPerGlyph];
    int32_t count = std::min(std::max(uLen, 0), kMaxCodePointsPerGlyph);
    for (int32_t i = 0; i < count; ++i) {
        codePoints[i] = u[i];
    }
    if (count < 1) {
        // No Unicode: the glyph is dropped, but it still moves the pen, by the last advance
        // of this string (its own width is often that of a missing glyph) or by a default.
        if (m_->lastAdvance > 0) {
            w0 = m_->lastAdvance;
        } else {
            bool fixedPitch = info && (info->flags() & XPDFFontInfo::kFixedPitch);
            w0 = fixedPitch ? 1.0 : 0.5;
        }
        w1 = 0;
    }
    m_->lastAdvance = static_cast<float>(w0);

    double fontSize = state->getFontSize();
    double extra = state->getCharSpace() + (isSpaceByte ? state->getWordSpace() : 0.0);
    double dx;
    double dy;
    double ownWidth;
    if (font->getWMode() == 0) {
        ownWidth = w0 * fontSize * state->getHorizScaling();
        dx = (w0 * fontSize + extra) * state->getHorizScaling();
        dy = w1 * fontSize;
    } else {
        ownWidth = w0 * fontSize;
        dx = ownWidth;
        dy = w1 * fontSize + extra;
    }
    xpdfscan::PendingActualText& replaced = m_->actualText;
    if (replaced.depth > 0) {
        // Enclosed by replacement text: the glyph only moves the pen.
        if (!replaced.sawGlyph) {
            replaced.sawGlyph = true;
            // A copy with its own path: one that shares the path would free it twice.
            replaced.stateCopy.reset(state->copy(true));
            m_->glyphWidth = 0;
            fillEvent(replaced.stateCopy.get(), &replaced.event);
            replaced.formName = m_->current.formName;
            replaced.event.formName = replaced.formName.c_str();
            replaced.startX = m_->current.lineX;
            replaced.startY = m_->current.lineY;
        }
        replaced.extentEnd = m_->current.lineX + ownWidth;
    } else if (!isCancelled() && m_->softMaskDepth == 0) {
        m_->glyphWidth = ownWidth;
        xpdf_callBack_didScanText(state, codePoints, count, dx, dy);
        m_->glyphWidth = 0;
    }
    m_->current.lineX += dx;
    m_->current.lineY += dy;
}

void XPDFScanner::beginActualText(GfxState*, const GooString* text)
{
    flushPendingFill();
    xpdfscan::PendingActualText& replaced = m_->actualText;
    if (replaced.depth++ > 0) {
        return;
    }
    replaced.codePoints.clear();
    replaced.sawGlyph = false;
    replaced.stateCopy.reset();
    if (!text) {
        return;
    }
    const std::string& s = text->toStr();
    auto byteAt = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    if (s.size() >= 2 && byteAt(0) == 254 && byteAt(1) == 255) {
        // UTF-16BE, surrogate pairs joined.
        for (size_t i = 2; i + 1 < s.size(); i += 2) {
            uint32_t unit = (static_cast<uint32_t>(byteAt(i)) << 8) | byteAt(i + 1);
            if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < s.size()) {
                const uint32_t low = (static_cast<uint32_t>(byteAt(i + 2)) << 8) | byteAt(i + 3);
                if (low >= 0xDC00 && low < 0xE000) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            replaced.codePoints.push_back(unit);
        }
    } else {
        for (size_t i = 0; i < s.size(); ++i) {
            replaced.codePoints.push_back(pdfDocEncoding[byteAt(i)]);
        }
    }
}

void XPDFScanner::endActualText(GfxState*)
{
    flushPendingFill();
    xpdfscan::PendingActualText& replaced = m_->actualText;
    if (replaced.depth == 0 || --replaced.depth > 0) {
        return;
    }
    if (replaced.sawGlyph && !isCancelled() && m_->softMaskDepth == 0) {
        // The text stands where its first glyph stood and reaches as far as its glyphs.
        replaced.event.glyphWidth = replaced.extentEnd - replaced.startX;
        const double dx = m_->current.lineX - replaced.startX;
        const double dy = m_->current.lineY - replaced.startY;
        deliverText(replaced.event, replaced.codePoints.data(),
                    static_cast<int32_t>(replaced.codePoints.size()), dx, dy, true);
    }
    replaced.sawGlyph = false;
    replaced.stateCopy.reset();
    replaced.codePoints.clear();
}

void XPDFScanner::xpdf_callBack_didScanText(GfxState* state, const uint32_t* codePoints,
                                            int32_t count, double dx, double dy)
{
    if (m_->current.formOpacity < 0.01f || !delegate_) {
        return;
    }
    XPDFTextEvent event;
    fillEvent(state, &event);
    deliverText(event, codePoints, count, dx, dy, false);
}

void XPDFScanner::deliverText(const XPDFTextEvent& event, const uint32_t* codePoints,
                              int32_t count, double dx, double dy, bool replacement)
{
    if (event.formOpacity < 0.01f) {
        return;
    }
    // Only the first 17 code points can matter: more never fit in the 16-byte buffer...
    // except U+FEFF and companion forms, which are skipped; keep them all to be exact.
    std::vector<uint32_t> heap;
    uint32_t local[kMaxCodePointsPerGlyph];
    uint32_t* points = local;
    if (count > kMaxCodePointsPerGlyph) {
        heap.assign(codePoints, codePoints + count);
        points = heap.data();
    } else if (count > 0) {
        std::copy(codePoints, codePoints + count, local);
    }
    FixUnusualUnicodeMap(points, &count);
    if (count < 1) {
        return;
    }
    if (dx <= 0 && dy <= 0) {
        return;
    }
    // A glyph's text fits in 16 bytes; replacement text may be a whole word or more.
    char local16[17] = {0};
    std::vector<char> longer;
    char* buffer = local16;
    int32_t capacity = 16;
    if (replacement && count > 4) {
        capacity = 4 * count;
        longer.assign(static_cast<size_t>(capacity) + 1, '\0');
        buffer = longer.data();
    }
    int32_t written = XPDFUTF162UTF8(points, count, buffer, capacity);
    if (written <= 0) {
        return;
    }
    int32_t length = XPDFCleanUTF8(buffer);
    if (!delegate_) {
        return;
    }
    // A glyph costs no allocation when the delegate kept nothing of the previous one (an
    // empty text always gets a new object: it has no buffer at all).
    KSString* text = m_->glyphText.get();
    if (text && length > 0 && text->length() > 0 && text->retainCount() == 1) {
        text->setString(nullptr);
        text->appendBytes(buffer, length);
    } else {
        m_->glyphText = KSRef<KSString>::adopt(new KSString(buffer, length));
        text = m_->glyphText.get();
    }
    delegate_->didScanText(this, &event, text, static_cast<float>(dx), static_cast<float>(dy));
}

void XPDFScanner::fillEvent(GfxState* state, XPDFTextEvent* event)
{
    std::memcpy(event->ctm, state->getCTM(), sizeof event->ctm);
    std::memcpy(event->textMatrix, m_->current.textMatrix, sizeof event->textMatrix);
    event->lineX = m_->current.lineX;
    event->lineY = m_->current.lineY;
    event->fontSize = state->getFontSize();
    event->charSpace = state->getCharSpace();
    event->wordSpace = state->getWordSpace();
    event->horizScaling = state->getHorizScaling();
    event->leading = state->getLeading();
    event->rise = state->getRise();
    event->glyphWidth = m_->glyphWidth;
    event->render = state->getRender();
    event->fillOpacity = state->getFillOpacity();
    event->strokeOpacity = state->getStrokeOpacity();
    event->formOpacity = m_->current.formOpacity;
    event->font = fontInfoFor(state, state->getFont());
    event->formName = m_->current.formName.c_str();
    event->formDepth = m_->current.formDepth;
    event->state = state;
}

void XPDFScanner::beginForm(Ref id)
{
    flushPendingFill();
    m_->current.formName = nameOfXObject(m_->current.resources.get(), id);
    m_->formCounter += 1;
    m_->current.formDepth = m_->formCounter;

    PendingForm pending;
    pending.active = true;
    pending.resources = m_->current.resources;
    if (m_->xref && id != Ref::INVALID()) {
        Object form = m_->xref->fetch(id);
        if (form.isStream()) {
            Dict* dict = form.streamGetDict();
            pending.transparencyGroup = isTransparencyGroup(dict);
            Object resources = dict->lookup("Resources");
            pending.resources = makeScope(resources.isDict() ? resources.getDict() : nullptr,
                                          m_->current.resources);
        }
    }
    m_->pending = std::move(pending);
}

void XPDFScanner::endForm(Ref)
{
    flushPendingFill();
    m_->pending = PendingForm(); // the core may give up on a form before drawing it
    if (m_->formCounter > 0) {
        m_->formCounter -= 1;
    }
    m_->current.formName.clear();
    m_->current.formDepth = m_->formCounter;
}

void XPDFScanner::beginTransparencyGroup(GfxState*, const double*, GfxColorSpace*, bool, bool,
                                         bool forSoftMask)
{
    flushPendingFill();
    if (forSoftMask) {
        m_->softMaskDepth += 1;
    }
}

void XPDFScanner::setSoftMask(GfxState* state, const double*, bool, Function*, GfxColor*)
{
    flushPendingFill();
    if (m_->softMaskDepth > 0) {
        m_->softMaskDepth -= 1;
    }
    // The mask is not applied; what it covers is taken as half as opaque instead.
    if (state->getFillOpacity() < 1.0) {
        state->setFillOpacity(state->getFillOpacity() / 2.0);
    }
}
