// render_images: draws every interface image of Tablewright with QPainter and writes them as
// PNG files under the folder given on the command line (the build's
// Resources.bundle/Images/).
//
//   render_images OUTPUT_FOLDER
//
// The look: flat shapes, rounded corners, one accent blue (RGB 55, 142, 192, the colour of
// the format selector's frame), neutral greys for text and borders, and semantic colours
// only where they carry meaning (red for closing, removing and failure, green for success,
// one band colour per file type). Every state of a set differs visibly from the others:
//
//   normal    resting look
//   hover     tinted background or accent outline
//   down      darker fill, glyph shifted one pixel down (also the ticked check box and radio)
//   disable   grey, low contrast
//
// Each image is drawn at twice its design size (the size it has in the 765 x 572 main window),
// so it stays sharp when the window is scaled up or shown on a high-density screen; the
// controls stretch every image over its rectangle anyway. Texts of buttons are not in the
// images: the buttons draw their own labels.
//
// The program exits with status 1 when a file cannot be written or when the list of images
// in SkinImages.h names one that no drawing below produced.
#include "gui/SkinImages.h"
#include "gui/WindowResources.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace
{

// Pixels per design pixel in the files.
constexpr qreal kPixelRatio = 2.0;

namespace Palette
{
// Opaque RGB colours. The accent and its hover, down and tint variants give the interactive look,
// and the greys serve text, glyphs, borders and disabled parts. Danger, success and the three
// file-type band colours carry meaning, and white is the base fill and the ink on solid fills.
const QColor accent(55, 142, 192);
const QColor accentHover(88, 170, 218);
const QColor accentDown(40, 114, 158);
// The two tints are the light and the stronger background used in hover and down states, for
// example behind secondary buttons, icon plates, selected menu rows and the magnifier lens.
const QColor accentTint(230, 241, 248);
const QColor accentTintStrong(207, 227, 242);
const QColor text(31, 35, 41);
const QColor glyph(91, 99, 108);
const QColor border(201, 207, 214);
const QColor disabledFill(229, 232, 236);
const QColor disabledBorder(221, 225, 230);
const QColor disabledGlyph(180, 186, 194);
const QColor danger(217, 83, 79);
const QColor dangerDown(180, 60, 56);
const QColor dangerPale(238, 190, 188);
const QColor success(59, 170, 92);
const QColor pdfRed(214, 69, 65);
const QColor xlsxGreen(46, 157, 91);
const QColor csvBlue(55, 142, 192);
const QColor white(255, 255, 255);
} // namespace Palette

// The four looks an image set can be drawn in. Not every set uses all four: the caption buttons
// and the PDF list icon have no Disabled image.
enum class State
{
    Normal,
    Hover,
    Down,
    Disabled
};

// Maps a state to the file name its image is stored under. The return after the switch covers any
// value outside the four enumerators.
const char* stateFile(State state)
{
    switch (state) {
    case State::Normal:
        return SkinImages::kNormal;
    case State::Hover:
        return SkinImages::kHover;
    case State::Down:
        return SkinImages::kDown;
    case State::Disabled:
        return SkinImages::kDisabled;
    }
    return SkinImages::kNormal;
}

using DrawFunction = std::function<void(QPainter&, const QRectF&)>;

// Draws images onto transparent canvases and saves them as PNG under the output folder. It keeps
// the list paths that image() handled so main can compare them with SkinImages::allImagePaths(). A
// failed save only sets the failure flag, and rendering goes on.
class Renderer
{
public:
    // The folder is used as given; each image creates the subfolders it needs.
    explicit Renderer(const QString& outputFolder) : m_outputFolder(outputFolder) {}

    // Draws one image of design size `size` and writes it to folder + file.
    void image(const std::string& relativePath, QSizeF size, const DrawFunction& draw)
    {
        // The canvas is measured in file pixels: a 108 x 32 design button becomes 216 x 64 pixels,
        // and qRound turns fractional design sizes into whole pixels.
        QImage canvas(qRound(size.width() * kPixelRatio), qRound(size.height() * kPixelRatio),
                      QImage::Format_ARGB32_Premultiplied);
        // Starts fully transparent, so areas the drawing leaves alone stay see-through, such as
        // the space outside rounded corners.
        canvas.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it is destroyed, and painting has ended,
            // before the canvas is saved.
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // After this scale the drawing works in design units. It receives the rectangle (0, 0,
            // size), and each coordinate it uses covers two file pixels.
            painter.scale(kPixelRatio, kPixelRatio);
            draw(painter, QRectF(QPointF(0, 0), size));
        }
        // The paths below the images folder are those of the list, without the common prefix.
        static const std::string prefix = "Resources.bundle/Images/";
        // Precondition: relativePath starts with the images prefix. The rest is the path inside
        // the output folder, so "Resources.bundle/Images/A/b.png" is written as "A/b.png".
        std::string inside = relativePath.substr(prefix.size());
        QString file = QDir(m_outputFolder).filePath(QString::fromStdString(inside));
        // List paths can be nested, so the file's parent folders are created first.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // A failed write is reported on standard error and remembered. The caller's drawings carry
        // on, so one run lists every file that could not be written.
        if (!canvas.save(file, "PNG")) {
            std::fprintf(stderr, "render_images: cannot write %s\n", qPrintable(file));
            m_failed = true;
        }
        // The path is recorded even when saving failed. The completeness check in main therefore
        // names only images that nothing drew, and write errors surface through failed().
        m_written.insert(relativePath);
    }

    // The form for images named by a folder and a file name. SkinImages::path builds the full list
    // path that the other overload strips and records.
    void image(const char* folder, const char* file, QSizeF size, const DrawFunction& draw)
    {
        image(SkinImages::path(folder, file), size, draw);
    }

    // Draws a square picture of exactly `pixels` pixels from a drawing of design side
    // `designSide`, written to folder + `inside` (a path under the images folder).
    void exactImage(const QString& inside, int pixels, qreal designSide, const DrawFunction& draw)
    {
        // Unlike image(), the canvas has exactly the requested pixel count, not the design size
        // times kPixelRatio.
        QImage canvas(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The scale fits the design square into the pixels. For the 256-unit app icon design,
            // 16 pixels gives a factor of 0.0625 and 512 gives 2.
            painter.scale(pixels / designSide, pixels / designSide);
            draw(painter, QRectF(0, 0, designSide, designSide));
        }
        // `inside` is already relative to the output folder, so no prefix is stripped. These files
        // are not added to m_written, so allImagePaths() is not checked against them.
        QString file = QDir(m_outputFolder).filePath(inside);
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!canvas.save(file, "PNG")) {
            std::fprintf(stderr, "render_images: cannot write %s\n", qPrintable(file));
            m_failed = true;
        }
    }

    // True once any save has failed; main turns it into exit status 1.
    bool failed() const { return m_failed; }
    // The list paths that image() has handled, kept sorted in a set; main looks each expected path
    // up here.
    const std::set<std::string>& written() const { return m_written; }

private:
    QString m_outputFolder;
    std::set<std::string> m_written;
    bool m_failed = false;
};

// --- Shapes -------------------------------------------------------------------------------

void fillRounded(QPainter& p, const QRectF& rect, qreal radius, const QColor& fill,
                 const QColor& outline = QColor(), qreal outlineWidth = 1.0)
{
    // save and restore stop the pen and brush set here from affecting the caller's later drawing.
    p.save();
    if (outline.isValid()) {
        // A stroke is centred on its path, so insetting by half the outline width keeps the whole
        // outline inside rect: with width 1.2 each side moves in by 0.6.
        QRectF inner =
            rect.adjusted(outlineWidth / 2, outlineWidth / 2, -outlineWidth / 2, -outlineWidth / 2);
        p.setPen(QPen(outline, outlineWidth));
        // An invalid fill colour together with an outline draws a ring with no fill.
        p.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
        p.drawRoundedRect(inner, radius, radius);
    } else {
        // Without an outline the rectangle is filled edge to edge and no pen is used.
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(rect, radius, radius);
    }
    p.restore();
}

// A pen for glyphs drawn in a 16-unit box scaled to `box`.
QPen glyphPen(const QRectF& box, const QColor& color, qreal width = 1.6)
{
    // Widths are given in grid units and scale with the box. A width of 1.6 gives a 1.6 design
    // pixel pen in a 16-wide box and a 1.4 pixel pen in a 14-wide box.
    QPen pen(color, width * box.width() / 16.0);
    // Round caps and joins give the strokes rounded ends and corners, matching the rounded shapes
    // around them.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Maps a point of the 16-unit glyph grid into `box`.
QPointF at(const QRectF& box, qreal x, qreal y)
{
    // Example: in a 14 x 14 box at (2, 2), grid point (8, 8) maps to (9, 9) and grid point (16,
    // 16) to the box's bottom-right corner (16, 16).
    return QPointF(box.left() + x * box.width() / 16.0, box.top() + y * box.height() / 16.0);
}

qreal unit(const QRectF& box)
{
    // The length of one grid unit in the box's coordinates, used for radii and offsets that must
    // scale with the glyph.
    return box.width() / 16.0;
}

// --- Glyphs (16-unit grid) ----------------------------------------------------------------

void glyphPlus(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.8));
    p.drawLine(at(b, 8, 3), at(b, 8, 13));
    p.drawLine(at(b, 3, 8), at(b, 13, 8));
}

void glyphMinusCircle(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.5));
    p.setBrush(Qt::NoBrush);
    // The ring spans grid 2 to 14, and the bar from 5.2 to 10.8 stays inside it with a margin on
    // both sides.
    p.drawEllipse(QRectF(at(b, 2, 2), at(b, 14, 14)));
    p.setPen(glyphPen(b, c, 1.8));
    p.drawLine(at(b, 5.2, 8), at(b, 10.8, 8));
}

void glyphTrash(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.5));
    p.setBrush(Qt::NoBrush);
    // The lid runs across the can's top; the three segments above it form the handle.
    p.drawLine(at(b, 2.5, 4), at(b, 13.5, 4));
    p.drawLine(at(b, 6, 4), at(b, 6.5, 2));
    p.drawLine(at(b, 6.5, 2), at(b, 9.5, 2));
    p.drawLine(at(b, 9.5, 2), at(b, 10, 4));
    // The can's path is left open at the top, where the lid line already runs.
    QPainterPath can;
    can.moveTo(at(b, 4, 4));
    can.lineTo(at(b, 4.8, 14));
    can.lineTo(at(b, 11.2, 14));
    can.lineTo(at(b, 12, 4));
    p.drawPath(can);
    p.drawLine(at(b, 6.8, 6.5), at(b, 7, 11.5));
    p.drawLine(at(b, 9.2, 6.5), at(b, 9, 11.5));
}

void glyphFolder(QPainter& p, const QRectF& b, const QColor& c, bool filled = false)
{
    QPainterPath folder;
    folder.moveTo(at(b, 1.5, 4));
    folder.lineTo(at(b, 6, 4));
    // The slanted step from (6, 4) to (7.5, 5.5) forms the tab at the folder's top-left.
    folder.lineTo(at(b, 7.5, 5.5));
    folder.lineTo(at(b, 14.5, 5.5));
    folder.lineTo(at(b, 14.5, 13));
    folder.lineTo(at(b, 1.5, 13));
    folder.closeSubpath();
    p.setPen(glyphPen(b, c, 1.5));
    p.setBrush(filled ? QBrush(c) : Qt::NoBrush);
    p.drawPath(folder);
    // This line separates the back of the folder from its front.
    p.drawLine(at(b, 1.5, 7.5), at(b, 14.5, 7.5));
}

void glyphFolderArrow(QPainter& p, const QRectF& b, const QColor& c)
{
    glyphFolder(p, b, c);
    p.setPen(glyphPen(b, c, 1.5));
    // An arrow inside the folder: a shaft and two head strokes that meet at its tip (10.5, 10.5).
    p.drawLine(at(b, 6, 10.5), at(b, 10.5, 10.5));
    p.drawLine(at(b, 8.8, 9), at(b, 10.5, 10.5));
    p.drawLine(at(b, 8.8, 12), at(b, 10.5, 10.5));
}

void glyphReveal(QPainter& p, const QRectF& b, const QColor& c)
{
    // A box with an arrow leaving it: "show in the file manager".
    QPainterPath box;
    // The path starts at (7, 3) and runs round to (13, 9) without closing, which leaves the box's
    // top-right corner open where the arrow leaves.
    box.moveTo(at(b, 7, 3));
    box.lineTo(at(b, 3, 3));
    box.lineTo(at(b, 3, 13));
    box.lineTo(at(b, 13, 13));
    box.lineTo(at(b, 13, 9));
    p.setPen(glyphPen(b, c, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(box);
    // The arrow runs from inside the box to the corner (13.5, 2.5), and its head lies along the
    // top and right edges.
    p.drawLine(at(b, 8, 8), at(b, 13.5, 2.5));
    p.drawLine(at(b, 9.5, 2.5), at(b, 13.5, 2.5));
    p.drawLine(at(b, 13.5, 2.5), at(b, 13.5, 6.5));
}

void glyphPlay(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath tri;
    tri.moveTo(at(b, 5, 3));
    tri.lineTo(at(b, 13, 8));
    tri.lineTo(at(b, 5, 13));
    tri.closeSubpath();
    // The triangle is both filled and stroked with a thin round-joined pen, so its corners come
    // out rounded.
    QPen pen = glyphPen(b, c, 1.2);
    p.setPen(pen);
    p.setBrush(c);
    p.drawPath(tri);
}

void glyphStop(QPainter& p, const QRectF& b, const QColor& c)
{
    // fillRounded saves and restores the painter state, so this glyph leaves the caller's pen and
    // brush unchanged, unlike the stroked glyphs.
    fillRounded(p, QRectF(at(b, 4, 4), at(b, 12, 12)), 1.5 * unit(b), c);
}

void glyphCheck(QPainter& p, const QRectF& b, const QColor& c, qreal width = 2.0)
{
    QPainterPath tick;
    // A short stroke down to (6.8, 11.2), then a long stroke up to the right.
    tick.moveTo(at(b, 3.8, 8.4));
    tick.lineTo(at(b, 6.8, 11.2));
    tick.lineTo(at(b, 12.2, 5.2));
    p.setPen(glyphPen(b, c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

// `inset` sets the cross's size. The default 4.5 draws strokes from 4.5 to 11.5, while the list's
// remove button passes 5 for a smaller cross.
void glyphCross(QPainter& p, const QRectF& b, const QColor& c, qreal width = 1.8, qreal inset = 4.5)
{
    p.setPen(glyphPen(b, c, width));
    p.drawLine(at(b, inset, inset), at(b, 16 - inset, 16 - inset));
    p.drawLine(at(b, 16 - inset, inset), at(b, inset, 16 - inset));
}

void glyphGear(QPainter& p, const QRectF& b, const QColor& c)
{
    QPointF centre = at(b, 8, 8);
    qreal u = unit(b);
    QPainterPath body;
    // The body circle has a radius of 4.6 units. Each tooth reaches from 7 to 3.8 units above the
    // centre, overlapping the body so the union joins them.
    body.addEllipse(centre, 4.6 * u, 4.6 * u);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-1.35 * u, -7.0 * u, 2.7 * u, 3.2 * u), 0.6 * u, 0.6 * u);
        QTransform t;
        t.translate(centre.x(), centre.y());
        // Eight rotations in 45 degree steps place the teeth evenly round the centre.
        t.rotate(i * 45.0);
        body = body.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(centre, 2.0 * u, 2.0 * u);
    // The hole is cut after the teeth are merged, so no tooth can fill it back in.
    body = body.subtracted(hole);
    // Drawn as one filled shape with no pen, so its outline is the path itself.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(body);
}

void glyphSliders(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.5));
    p.setBrush(Qt::NoBrush);
    const qreal rows[] = {4, 8, 12};
    const qreal knobs[] = {10.5, 5.5, 9};
    for (int i = 0; i < 3; ++i) {
        // Each slider line is broken 1.6 units either side of its knob. That equals the knob's
        // radius, so the line ends at the ring's edge.
        p.drawLine(at(b, 2, rows[i]), at(b, knobs[i] - 1.6, rows[i]));
        p.drawLine(at(b, knobs[i] + 1.6, rows[i]), at(b, 14, rows[i]));
        p.drawEllipse(at(b, knobs[i], rows[i]), 1.6 * unit(b), 1.6 * unit(b));
    }
}

void glyphBook(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.4));
    p.setBrush(Qt::NoBrush);
    // One open path: the left page's top curve, down its outer edge, the bottom curves meeting at
    // the spine (8, 13.5), the right page back to the spine's top, and then down the spine.
    QPainterPath left;
    left.moveTo(at(b, 8, 4));
    left.cubicTo(at(b, 6, 2.8), at(b, 3.5, 2.8), at(b, 1.8, 3.5));
    left.lineTo(at(b, 1.8, 13));
    left.cubicTo(at(b, 3.5, 12.3), at(b, 6, 12.3), at(b, 8, 13.5));
    left.cubicTo(at(b, 10, 12.3), at(b, 12.5, 12.3), at(b, 14.2, 13));
    left.lineTo(at(b, 14.2, 3.5));
    left.cubicTo(at(b, 12.5, 2.8), at(b, 10, 2.8), at(b, 8, 4));
    left.lineTo(at(b, 8, 13.5));
    p.drawPath(left);
}

void glyphInfo(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(at(b, 1.8, 1.8), at(b, 14.2, 14.2)));
    p.setPen(glyphPen(b, c, 1.8));
    p.drawLine(at(b, 8, 7.3), at(b, 8, 11.5));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The dot of the "i" sits above the stem, filled with no pen.
    p.drawEllipse(at(b, 8, 4.9), 1.05 * unit(b), 1.05 * unit(b));
}

void glyphPower(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.6));
    p.setBrush(Qt::NoBrush);
    QRectF ring(at(b, 2.5, 3), at(b, 13.5, 14));
    // drawArc takes angles in sixteenths of a degree, with 0 at three o'clock. This arc starts at
    // 120 degrees and sweeps 240 degrees clockwise, and the stem is drawn as a separate vertical
    // line.
    p.drawArc(ring, 120 * 16, -240 * 16);
    p.drawLine(at(b, 8, 1.8), at(b, 8, 7.8));
}

void glyphHamburger(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.5));
    p.drawLine(at(b, 3, 4.5), at(b, 13, 4.5));
    p.drawLine(at(b, 3, 8), at(b, 13, 8));
    p.drawLine(at(b, 3, 11.5), at(b, 13, 11.5));
}

void glyphMinimise(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.5));
    p.drawLine(at(b, 3.5, 8.5), at(b, 12.5, 8.5));
}

void glyphMaximise(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(at(b, 3.5, 3.5), at(b, 12.5, 12.5)));
}

// Two overlapping windows: the window can go back to its size before maximising.
void glyphRestore(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.5));
    p.setBrush(Qt::NoBrush);
    // The front window first; the path then draws only the visible part of the back window's
    // outline, so no line crosses the front one.
    p.drawRect(QRectF(at(b, 3.5, 5.5), at(b, 10.5, 12.5)));
    QPainterPath back;
    back.moveTo(at(b, 5.5, 5.5));
    back.lineTo(at(b, 5.5, 3.5));
    back.lineTo(at(b, 12.5, 3.5));
    back.lineTo(at(b, 12.5, 10.5));
    back.lineTo(at(b, 10.5, 10.5));
    p.drawPath(back);
}

void glyphChevronDown(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath chevron;
    // The chevron is 7 units wide and 3.5 units deep, centred on x = 8.
    chevron.moveTo(at(b, 4.5, 6.3));
    chevron.lineTo(at(b, 8, 9.8));
    chevron.lineTo(at(b, 11.5, 6.3));
    p.setPen(glyphPen(b, c, 1.7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
}

void glyphMagnifier(QPainter& p, const QRectF& b, const QColor& c, const QColor& lens)
{
    QRectF glass(at(b, 2, 2), at(b, 11, 11));
    p.setPen(glyphPen(b, c, 1.8));
    // The lens is filled only when a valid colour is given; an invalid QColor leaves the glass
    // hollow.
    p.setBrush(lens.isValid() ? QBrush(lens) : Qt::NoBrush);
    p.drawEllipse(glass);
    // The handle is thicker than the rim and starts where the rim meets the diagonal.
    p.setPen(glyphPen(b, c, 2.4));
    p.drawLine(at(b, 10.2, 10.2), at(b, 14, 14));
}

void glyphEye(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath eye;
    eye.moveTo(at(b, 1, 8));
    // Two cubic curves, mirrored about y = 8, form the almond outline; the pupil is a filled
    // circle with a radius of 2.3 units.
    eye.cubicTo(at(b, 4, 3), at(b, 12, 3), at(b, 15, 8));
    eye.cubicTo(at(b, 12, 13), at(b, 4, 13), at(b, 1, 8));
    p.setPen(glyphPen(b, c, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(at(b, 8, 8), 2.3 * unit(b), 2.3 * unit(b));
}

void glyphLock(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.6));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    // The shackle is an open arch whose ends stop at y = 7, the top of the body drawn next.
    shackle.moveTo(at(b, 5, 7));
    shackle.lineTo(at(b, 5, 5));
    shackle.cubicTo(at(b, 5, 1.5), at(b, 11, 1.5), at(b, 11, 5));
    shackle.lineTo(at(b, 11, 7));
    p.drawPath(shackle);
    fillRounded(p, QRectF(at(b, 3, 7), at(b, 13, 14.5)), 1.5 * unit(b), c);
    p.setPen(Qt::NoPen);
    // The keyhole, a dot and a slot, is painted in white over the body.
    p.setBrush(Palette::white);
    p.drawEllipse(at(b, 8, 10.2), 1.1 * unit(b), 1.1 * unit(b));
    p.drawRect(QRectF(at(b, 7.6, 10.5), at(b, 8.4, 12.6)));
}

void glyphClock(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(glyphPen(b, c, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(at(b, 1.8, 1.8), at(b, 14.2, 14.2)));
    // The hands point to twelve o'clock and down to the right.
    p.drawLine(at(b, 8, 4.6), at(b, 8, 8));
    p.drawLine(at(b, 8, 8), at(b, 10.6, 9.6));
}

// --- Composite pieces ----------------------------------------------------------------------

// A document with a folded corner, a coloured band at the bottom carrying `label`, and, for
// spreadsheets, a grid. `box` is the icon's whole square.
void documentIcon(QPainter& p, const QRectF& box, const QColor& band, const QString& label,
                  bool grid, bool muted)
{
    // `s` is one unit of a 36-unit grid. It is 1 design pixel for a 36 x 36 list icon and about
    // 0.56 for the 20-unit box that the 16-pixel menu icons pass in.
    qreal s = box.width() / 36.0;
    // The page covers x 7 to 29 and y 3 to 33 of the grid, and the folded corner takes 7 units.
    QRectF page(box.left() + 7 * s, box.top() + 3 * s, 22 * s, 30 * s);
    qreal fold = 7 * s;
    QPainterPath outline;
    // The outline runs clockwise from the top-left. The fold cuts the top-right corner diagonally,
    // and the other three corners are rounded with a 2-unit radius.
    outline.moveTo(page.topLeft() + QPointF(2 * s, 0));
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.right(), page.bottom() - 2 * s);
    outline.quadTo(page.bottomRight(), page.bottomRight() - QPointF(2 * s, 0));
    outline.lineTo(page.left() + 2 * s, page.bottom());
    outline.quadTo(page.bottomLeft(), page.bottomLeft() - QPointF(0, 2 * s));
    outline.lineTo(page.left(), page.top() + 2 * s);
    outline.quadTo(page.topLeft(), page.topLeft() + QPointF(2 * s, 0));
    outline.closeSubpath();
    p.setPen(QPen(muted ? Palette::disabledBorder : Palette::border, 1.0 * s));
    p.setBrush(muted ? Palette::disabledFill : Palette::white);
    p.drawPath(outline);

    QPainterPath corner;
    // The folded flap: a triangle with a slightly rounded inner corner, drawn with the page's pen.
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold - 1.5 * s);
    corner.quadTo(page.right() - fold, page.top() + fold, page.right() - fold + 1.5 * s,
                  page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    p.setBrush(muted ? Palette::disabledBorder : QColor(228, 232, 237));
    p.drawPath(corner);

    QColor lines = muted ? Palette::disabledBorder : QColor(214, 219, 225);
    p.setPen(QPen(lines, 1.0 * s));
    if (grid) {
        for (int i = 0; i < 3; ++i) {
            qreal y = page.top() + (9 + 4 * i) * s;
            p.drawLine(QPointF(page.left() + 3 * s, y), QPointF(page.right() - 3 * s, y));
        }
        p.drawLine(QPointF(page.left() + 10 * s, page.top() + 7 * s),
                   QPointF(page.left() + 10 * s, page.top() + 19 * s));
    } else {
        const qreal widths[] = {10, 14, 12};
        for (int i = 0; i < 3; ++i) {
            qreal y = page.top() + (8 + 4 * i) * s;
            p.drawLine(QPointF(page.left() + 3.5 * s, y),
                       QPointF(page.left() + (3.5 + widths[i]) * s, y));
        }
    }

    // The band covers x 3 to 29 and y 20 to 30, so it reaches 4 units left of the page's edge.
    QRectF bandRect(box.left() + 3 * s, box.top() + 20 * s, 26 * s, 10 * s);
    fillRounded(p, bandRect, 2 * s, muted ? Palette::disabledGlyph : band);
    QFont font("DejaVu Sans");
    font.setBold(true);
    // The font size is given in file pixels: the unit times 7 (6.2 for labels longer than three
    // letters) times kPixelRatio. In a 36 box, "PDF" gets 14 px and "XLSX" gets qRound(12.4) = 12.
    // qMax keeps the size at least 1 px.
    font.setPixelSize(qMax(1, qRound((label.size() > 3 ? 6.2 : 7.0) * s * kPixelRatio)));
    p.save();
    // The design scale is undone so the label is laid out in file pixels, and the band rectangle
    // is scaled up by the same factor to match. This assumes the painter was scaled by exactly
    // kPixelRatio, as Renderer::image does.
    p.scale(1 / kPixelRatio, 1 / kPixelRatio);
    p.setFont(font);
    p.setPen(Palette::white);
    QRectF textRect(bandRect.topLeft() * kPixelRatio, bandRect.size() * kPixelRatio);
    p.drawText(textRect, Qt::AlignCenter, label);
    p.restore();
}

// The square behind an icon of the file list in its hover and down states.
void iconPlate(QPainter& p, const QRectF& box, State state)
{
    // The radius is a fifth of the width, 7.2 for a 36 box. Normal and Disabled draw no plate.
    qreal radius = box.width() * 0.2;
    if (state == State::Hover) {
        fillRounded(p, box, radius, Palette::accentTint);
    } else if (state == State::Down) {
        fillRounded(p, box, radius, Palette::accentTintStrong);
    }
}

void fileTypeIcon(QPainter& p, const QRectF& box, State state, const QColor& band,
                  const QString& label, bool grid)
{
    iconPlate(p, box, state);
    QRectF drawBox = box;
    QColor bandColor = band;
    if (state == State::Hover) {
        // QColor factors are percentages: 112 makes the band 12 percent lighter, and 115 divides
        // its brightness by 1.15.
        bandColor = band.lighter(112);
    } else if (state == State::Down) {
        bandColor = band.darker(115);
        // A pressed icon moves down one grid unit (box height / 36) while its plate stays put, the
        // same sinking step the other pressed glyphs take.
        drawBox.translate(0, box.height() / 36.0);
    }
    // Only Disabled mutes the document; hover and down change just the plate and the band colour.
    documentIcon(p, drawBox, bandColor, label, grid, state == State::Disabled);
}

// Primary is solid accent, Danger is solid red, and Secondary is white with an outline and accent
// ink.
enum class ButtonStyle
{
    Primary,
    Secondary,
    Danger
};

// A flat button: pill shape, the glyph on the left (or centred when `glyphOnly`).
void flatButton(QPainter& p, const QRectF& r, State state, ButtonStyle style,
                const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph,
                bool glyphOnly = false, qreal radius = 6)
{
    // `outline` stays invalid for the two solid styles, so fillRounded draws them without a
    // stroke.
    QColor fill;
    QColor outline;
    QColor ink;
    switch (style) {
    case ButtonStyle::Primary:
        // Each style picks its colours per state from a nested conditional, and Normal is the last
        // fallback.
        fill = state == State::Hover      ? Palette::accentHover
               : state == State::Down     ? Palette::accentDown
               : state == State::Disabled ? QColor(196, 209, 220)
                                          : Palette::accent;
        ink = state == State::Disabled ? QColor(240, 244, 247) : Palette::white;
        break;
    case ButtonStyle::Danger:
        fill = state == State::Hover      ? QColor(228, 104, 100)
               : state == State::Down     ? Palette::dangerDown
               : state == State::Disabled ? Palette::dangerPale
                                          : Palette::danger;
        ink = state == State::Disabled ? QColor(250, 238, 237) : Palette::white;
        break;
    case ButtonStyle::Secondary:
        fill = state == State::Hover      ? Palette::accentTint
               : state == State::Down     ? Palette::accentTintStrong
               : state == State::Disabled ? Palette::disabledFill
                                          : Palette::white;
        outline = state == State::Hover      ? Palette::accent
                  : state == State::Down     ? Palette::accentDown
                  : state == State::Disabled ? Palette::disabledBorder
                                             : Palette::border;
        ink = state == State::Down       ? Palette::accentDown
              : state == State::Disabled ? Palette::disabledGlyph
                                         : Palette::accent;
        break;
    }
    // The body is inset by half a design unit, one file pixel, so the antialiased edge stays
    // inside the image.
    QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
    // A pressed solid button is drawn as a darker full body with the normal fill on top, moved 1.2
    // units down, which leaves a dark strip along the top. Secondary buttons keep their outline
    // instead.
    if (state == State::Down && style != ButtonStyle::Secondary) {
        // A pressed solid button sinks: a darker line along its top edge.
        fillRounded(p, body, radius, fill.darker(118));
        fillRounded(p, body.adjusted(0, 1.2, 0, 0), radius, fill);
    } else {
        fillRounded(p, body, radius, fill, outline);
    }
    // The glyph square is at most 16 and leaves at least 4 units above and below. A 32-high button
    // gets 16, and a 20-high one would get 12.
    qreal side = qMin(16.0, r.height() - 8);
    // glyphOnly centres the square. Otherwise the square starts 10 units from the left edge and is
    // centred vertically, leaving room for the label the button draws itself.
    QRectF glyphBox = glyphOnly
                          ? QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side)
                          : QRectF(r.left() + 10, r.center().y() - side / 2, side, side);
    if (state == State::Down) {
        // A pressed button's glyph sinks one unit.
        glyphBox.translate(0, 1);
    }
    // A null glyph draws only the button's background, as the settings OK button does.
    if (glyph) {
        glyph(p, glyphBox, ink);
    }
}

// A transparent icon button (caption buttons, the settings gear): a plate behind the glyph
// for hover and down, the glyph alone otherwise.
void plateButton(QPainter& p, const QRectF& r, State state, const QColor& normalInk,
                 const QColor& hoverPlate, const QColor& downPlate, const QColor& activeInk,
                 const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph,
                 qreal glyphSide, const QColor& disabledInk = Palette::disabledGlyph)
{
    // The ink starts as normalInk. Hover and down switch it to activeInk over a plate, and
    // Disabled uses disabledInk with no plate.
    QColor ink = normalInk;
    if (state == State::Hover) {
        // The plate is inset by one unit on each side with corners of radius 4.
        fillRounded(p, r.adjusted(1, 1, -1, -1), 4, hoverPlate);
        ink = activeInk;
    } else if (state == State::Down) {
        fillRounded(p, r.adjusted(1, 1, -1, -1), 4, downPlate);
        ink = activeInk;
    } else if (state == State::Disabled) {
        ink = disabledInk;
    }
    // The glyph square of side glyphSide is centred in the button.
    QRectF box(r.center().x() - glyphSide / 2, r.center().y() - glyphSide / 2, glyphSide,
               glyphSide);
    if (state == State::Down) {
        box.translate(0, 1);
    }
    glyph(p, box, ink);
}

// --- Image sets ----------------------------------------------------------------------------

void renderCaption(Renderer& out)
{
    // The caption bar is accent blue: white glyphs, a light plate on hover, a dark one when
    // pressed; closing turns red.
    const QSizeF size(32, 28);
    // Caption buttons have three states and no disabled image.
    const State states[] = {State::Normal, State::Hover, State::Down};
    // White at alpha 56 lightens the blue bar and black at alpha 46 darkens it; both are
    // translucent, so the bar shows through.
    const QColor lightPlate(255, 255, 255, 56);
    const QColor darkPlate(0, 0, 0, 46);
    // The lambdas capture the loop's state by reference. image() calls them before it returns,
    // while state is still in scope.
    for (State state : states) {
        out.image(SkinImages::kCaptionOption, stateFile(state), size,
                  [&](QPainter& p, const QRectF& r) {
                      plateButton(p, r, state, Palette::white, lightPlate, darkPlate,
                                  Palette::white, glyphHamburger, 16);
                  });
        out.image(SkinImages::kCaptionMin, stateFile(state), size,
                  [&](QPainter& p, const QRectF& r) {
                      plateButton(p, r, state, Palette::white, lightPlate, darkPlate,
                                  Palette::white, glyphMinimise, 16);
                  });
        out.image(SkinImages::kCaptionMax, stateFile(state), size,
                  [&](QPainter& p, const QRectF& r) {
                      plateButton(p, r, state, Palette::white, lightPlate, darkPlate,
                                  Palette::white, glyphMaximise, 16);
                  });
        out.image(SkinImages::kCaptionRestore, stateFile(state), size,
                  [&](QPainter& p, const QRectF& r) {
                      plateButton(p, r, state, Palette::white, lightPlate, darkPlate,
                                  Palette::white, glyphRestore, 16);
                  });
        out.image(SkinImages::kCaptionExit, stateFile(state), size,
                  [&](QPainter& p, const QRectF& r) {
                      // The exit button's plate is red on hover and darker red when pressed. Its
                      // cross uses inset 4, larger than the default, with a thinner 1.5 stroke.
                      plateButton(
                          p, r, state, Palette::white, Palette::danger, Palette::dangerDown,
                          Palette::white,
                          [](QPainter& p, const QRectF& b, const QColor& c) {
                              glyphCross(p, b, c, 1.5, 4);
                          },
                          16);
                  });
    }
}

// Draws a menu's backgrounds, selection and separator into the given folder; both menus get
// identical parts.
void renderMenuParts(Renderer& out, const char* folder)
{
    const qreal height = 26;
    out.image(folder, SkinImages::kMenuLeftBackground, QSizeF(30, height),
              [](QPainter& p, const QRectF& r) { p.fillRect(r, QColor(244, 246, 248)); });
    out.image(folder, SkinImages::kMenuRightBackground, QSizeF(150, height),
              [](QPainter& p, const QRectF& r) { p.fillRect(r, Palette::white); });
    out.image(folder, SkinImages::kMenuSelected, QSizeF(180, height),
              [](QPainter& p, const QRectF& r) {
                  // The selected row is a tint inset by 3 x 2 units, with a 2.5-wide accent bar on
                  // its left that keeps 7 units clear at the top and bottom.
                  fillRounded(p, r.adjusted(3, 2, -3, -2), 4, Palette::accentTint);
                  fillRounded(p, QRectF(r.left() + 3, r.top() + 7, 2.5, r.height() - 14), 1.2,
                              Palette::accent);
              });
    out.image(folder, SkinImages::kMenuSeparator, QSizeF(180, 9), [](QPainter& p, const QRectF& r) {
        // The separator image is 9 high, with a 1-unit line centred in it and 8 units clear at
        // each end.
        p.fillRect(QRectF(r.left() + 8, r.center().y() - 0.5, r.width() - 16, 1),
                   QColor(227, 230, 234));
    });
}

void renderMenus(Renderer& out)
{
    // Each menu icon is 16 x 16 design units.
    const QSizeF icon(16, 16);
    const char* caption = SkinImages::kCaptionMenu;
    out.image(caption, SkinImages::kMenuAdvanced, icon,
              [](QPainter& p, const QRectF& r) { glyphSliders(p, r, Palette::glyph); });
    out.image(caption, SkinImages::kMenuManual, icon,
              [](QPainter& p, const QRectF& r) { glyphBook(p, r, Palette::glyph); });
    out.image(caption, SkinImages::kMenuAbout, icon,
              [](QPainter& p, const QRectF& r) { glyphInfo(p, r, Palette::accent); });
    out.image(caption, SkinImages::kMenuQuit, icon,
              [](QPainter& p, const QRectF& r) { glyphPower(p, r, Palette::danger); });
    renderMenuParts(out, caption);

    const char* list = SkinImages::kListMenu;
    out.image(list, SkinImages::kListMenuDelete, icon,
              [](QPainter& p, const QRectF& r) { glyphTrash(p, r, Palette::danger); });
    out.image(list, SkinImages::kListMenuPdf, icon, [](QPainter& p, const QRectF& r) {
        // The box is grown to 20 around the 16-unit canvas because the page fills only the middle
        // of the 36-unit grid. The document then covers more of the icon, and anything outside the
        // canvas is clipped.
        documentIcon(p, r.adjusted(-2, -2, 2, 2), Palette::pdfRed, "PDF", false, false);
    });
    out.image(list, SkinImages::kListMenuDir, icon,
              [](QPainter& p, const QRectF& r) { glyphFolder(p, r, Palette::glyph); });
    out.image(list, SkinImages::kListMenuXlsx, icon, [](QPainter& p, const QRectF& r) {
        documentIcon(p, r.adjusted(-2, -2, 2, 2), Palette::xlsxGreen, "XLSX", true, false);
    });
    out.image(list, SkinImages::kListMenuDirOutput, icon,
              [](QPainter& p, const QRectF& r) { glyphFolderArrow(p, r, Palette::accent); });
    renderMenuParts(out, list);
}

void renderStatusButtons(Renderer& out)
{
    // The four states of every status-bar button.
    const State states[] = {State::Normal, State::Hover, State::Down, State::Disabled};
    for (State state : states) {
        out.image(SkinImages::kStatusAddFiles, stateFile(state), QSizeF(108, 32),
                  [&](QPainter& p, const QRectF& r) {
                      flatButton(p, r, state, ButtonStyle::Secondary, glyphPlus);
                  });
        out.image(SkinImages::kStatusRemove, stateFile(state), QSizeF(100, 32),
                  [&](QPainter& p, const QRectF& r) {
                      flatButton(p, r, state, ButtonStyle::Secondary, glyphMinusCircle);
                  });
        out.image(SkinImages::kStatusCleanAll, stateFile(state), QSizeF(100, 32),
                  [&](QPainter& p, const QRectF& r) {
                      flatButton(p, r, state, ButtonStyle::Secondary, glyphTrash);
                  });
        out.image(SkinImages::kStatusConvert, stateFile(state), QSizeF(124, 36),
                  [&](QPainter& p, const QRectF& r) {
                      flatButton(p, r, state, ButtonStyle::Primary, glyphPlay);
                  });
    }
    // While a run is in progress the convert button cancels it.
    out.image(SkinImages::kStatusConvert, SkinImages::kCancel, QSizeF(124, 36),
              [](QPainter& p, const QRectF& r) {
                  flatButton(p, r, State::Normal, ButtonStyle::Danger, glyphStop);
              });
    out.image(SkinImages::kStatusConvert, SkinImages::kCancelDisabled, QSizeF(124, 36),
              [](QPainter& p, const QRectF& r) {
                  flatButton(p, r, State::Disabled, ButtonStyle::Danger, glyphStop);
              });
}

void renderOptionButtons(Renderer& out)
{
    const State states[] = {State::Normal, State::Hover, State::Down, State::Disabled};
    for (State state : states) {
        out.image(
            SkinImages::kOptionBrowse, stateFile(state), QSizeF(84, 26),
            [&](QPainter& p, const QRectF& r) {
                flatButton(
                    p, r, state, ButtonStyle::Secondary,
                    [](QPainter& p, const QRectF& b, const QColor& c) { glyphFolder(p, b, c); },
                    false, 5);
            });
        out.image(SkinImages::kOptionReveal, stateFile(state), QSizeF(84, 26),
                  [&](QPainter& p, const QRectF& r) {
                      flatButton(p, r, state, ButtonStyle::Secondary, glyphReveal, false, 5);
                  });
        out.image(SkinImages::kOptionPreference, stateFile(state), QSizeF(24, 24),
                  [&](QPainter& p, const QRectF& r) {
                      // The gear is grey at rest, accent on a tint plate on hover, and white on a
                      // solid accent plate when pressed.
                      plateButton(p, r, state, Palette::glyph, Palette::accentTint, Palette::accent,
                                  state == State::Down ? Palette::white : Palette::accent,
                                  glyphGear, 16);
                  });
        out.image(SkinImages::kSettingsOk, stateFile(state), QSizeF(88, 30),
                  [&](QPainter& p, const QRectF& r) {
                      // A null glyph draws only the button's background.
                      flatButton(p, r, state, ButtonStyle::Primary, nullptr);
                  });
    }
}

void renderChecks(Renderer& out)
{
    const QSizeF size(16, 16);
    const State states[] = {State::Normal, State::Hover, State::Down, State::Disabled};
    for (State state : states) {
        // The down image is also the ticked one.
        out.image(SkinImages::kCheckBox, stateFile(state), size, [&](QPainter& p, const QRectF& r) {
            // A 1-unit margin keeps the box and its outline inside the 16 x 16 image.
            QRectF box = r.adjusted(1, 1, -1, -1);
            switch (state) {
            case State::Normal:
                fillRounded(p, box, 3, Palette::white, QColor(176, 184, 193), 1.2);
                break;
            case State::Hover:
                fillRounded(p, box, 3, Palette::accentTint, Palette::accent, 1.4);
                break;
            case State::Down:
                // The ticked box is solid accent with no outline, and the tick is drawn on the
                // whole image rectangle, so it uses the full 16-unit grid.
                fillRounded(p, box, 3, Palette::accent);
                glyphCheck(p, r, Palette::white, 2.0);
                break;
            case State::Disabled:
                fillRounded(p, box, 3, Palette::disabledFill, Palette::disabledBorder, 1.2);
                break;
            }
        });
        out.image(SkinImages::kRadio, stateFile(state), size, [&](QPainter& p, const QRectF& r) {
            QRectF ring = r.adjusted(1, 1, -1, -1);
            // The same inset as fillRounded: half the pen width keeps the stroke inside c, and an
            // invalid pen colour draws a plain filled circle.
            auto circle = [&](const QRectF& c, const QColor& fill, const QColor& pen, qreal width) {
                p.setPen(pen.isValid() ? QPen(pen, width) : Qt::NoPen);
                p.setBrush(fill);
                qreal inset = pen.isValid() ? width / 2 : 0;
                p.drawEllipse(c.adjusted(inset, inset, -inset, -inset));
            };
            switch (state) {
            case State::Normal:
                circle(ring, Palette::white, QColor(176, 184, 193), 1.2);
                break;
            case State::Hover:
                circle(ring, Palette::accentTint, Palette::accent, 1.4);
                break;
            case State::Down:
                circle(ring, Palette::white, Palette::accent, 1.6);
                // The selected dot is 7 units across and centred.
                circle(QRectF(r.center() - QPointF(3.5, 3.5), QSizeF(7, 7)), Palette::accent,
                       QColor(), 0);
                break;
            case State::Disabled:
                circle(ring, Palette::disabledFill, Palette::disabledBorder, 1.2);
                break;
            }
        });
    }
}

void renderComboBox(Renderer& out)
{
    const char* folder = SkinImages::kComboBox;
    // The three frame states are drawn at 200 x 26 and stretched over the combo box by the
    // control.
    const QSizeF frame(200, 26);
    out.image(folder, SkinImages::kComboFrameNormal, frame, [](QPainter& p, const QRectF& r) {
        fillRounded(p, r, 4, Palette::white, Palette::border);
    });
    out.image(folder, SkinImages::kComboFrameDown, frame, [](QPainter& p, const QRectF& r) {
        fillRounded(p, r, 4, Palette::white, Palette::accent, 1.2);
    });
    out.image(folder, SkinImages::kComboFrameFocus, frame, [](QPainter& p, const QRectF& r) {
        fillRounded(p, r, 4, QColor(246, 250, 253), Palette::accentHover);
    });

    const QSizeF arrow(22, 24);
    out.image(folder, SkinImages::kComboArrowNormal, arrow, [](QPainter& p, const QRectF& r) {
        // The chevron's 16-unit square is centred in the 22 x 24 arrow area.
        glyphChevronDown(p, QRectF(r.center() - QPointF(8, 8), QSizeF(16, 16)), Palette::glyph);
    });
    out.image(folder, SkinImages::kComboArrowHighlight, arrow, [](QPainter& p, const QRectF& r) {
        fillRounded(p, r.adjusted(2, 3, -2, -3), 3, Palette::accentTint);
        glyphChevronDown(p, QRectF(r.center() - QPointF(8, 8), QSizeF(16, 16)), Palette::accent);
    });
    out.image(folder, SkinImages::kComboArrowDown, arrow, [](QPainter& p, const QRectF& r) {
        fillRounded(p, r.adjusted(2, 3, -2, -3), 3, Palette::accent);
        // An offset of 7 instead of 8 places the chevron one unit lower, the pressed sink.
        glyphChevronDown(p, QRectF(r.center() - QPointF(8, 7), QSizeF(16, 16)), Palette::white);
    });
    out.image(folder, SkinImages::kComboArrowDisabled, arrow, [](QPainter& p, const QRectF& r) {
        glyphChevronDown(p, QRectF(r.center() - QPointF(8, 8), QSizeF(16, 16)),
                         Palette::disabledGlyph);
    });
    out.image(folder, SkinImages::kComboItemSelected, QSizeF(200, 17),
              [](QPainter& p, const QRectF& r) {
                  // The selected item uses the same tint and accent bar as the menus, on a 17-high
                  // row.
                  fillRounded(p, r.adjusted(1, 0.5, -1, -0.5), 3, Palette::accentTint);
                  fillRounded(p, QRectF(r.left() + 1, r.top() + 3, 2.5, r.height() - 6), 1.2,
                              Palette::accent);
              });
    out.image(folder, SkinImages::kComboXlsx, QSizeF(16, 16), [](QPainter& p, const QRectF& r) {
        documentIcon(p, r.adjusted(-2, -2, 2, 2), Palette::xlsxGreen, "XLSX", true, false);
    });
    out.image(folder, SkinImages::kComboCsv, QSizeF(16, 16), [](QPainter& p, const QRectF& r) {
        documentIcon(p, r.adjusted(-2, -2, 2, 2), Palette::csvBlue, "CSV", true, false);
    });
}

void renderList(Renderer& out)
{
    // Rows are 53 high and the list 529 wide in the designed window.
    const QSizeF row(529, 53);
    // These names are full list paths, so they go through the image() overload that takes one
    // path.
    out.image(SkinImages::kListRowHover, row,
              [](QPainter& p, const QRectF& r) { p.fillRect(r, QColor(246, 248, 250)); });
    out.image(SkinImages::kListRowSelected, row, [](QPainter& p, const QRectF& r) {
        // A selected row gets a pale blue fill and a 4-wide accent stripe along its left edge.
        p.fillRect(r, QColor(219, 235, 247));
        p.fillRect(QRectF(r.left(), r.top(), 4, r.height()), Palette::accent);
    });

    // Three states for the PDF icon; four for the remove button, the output file icons and the
    // search icon.
    const State three[] = {State::Normal, State::Hover, State::Down};
    const State four[] = {State::Normal, State::Hover, State::Down, State::Disabled};
    for (State state : three) {
        out.image(SkinImages::kListPdf, stateFile(state), QSizeF(36, 36),
                  [&](QPainter& p, const QRectF& r) {
                      fileTypeIcon(p, r, state, Palette::pdfRed, "PDF", false);
                  });
    }
    // The remove button; disabled on the row being converted.
    for (State state : four) {
        out.image(SkinImages::kListRemove, stateFile(state), QSizeF(15, 15),
                  [&](QPainter& p, const QRectF& r) {
                      // The remove button is light grey at rest, red on hover and darker red when
                      // pressed, and pale when disabled.
                      QColor fill = state == State::Hover      ? Palette::danger
                                    : state == State::Down     ? Palette::dangerDown
                                    : state == State::Disabled ? QColor(240, 241, 243)
                                                               : QColor(226, 229, 233);
                      // The ink is dark grey at rest, light grey when disabled, and white on the
                      // red fills.
                      QColor ink = state == State::Normal     ? Palette::glyph
                                   : state == State::Disabled ? Palette::disabledGlyph
                                                              : Palette::white;
                      p.setPen(Qt::NoPen);
                      p.setBrush(fill);
                      p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
                      glyphCross(p, r, ink, 1.7, 5);
                  });
    }
    for (State state : four) {
        out.image(SkinImages::kListXlsx, stateFile(state), QSizeF(36, 36),
                  [&](QPainter& p, const QRectF& r) {
                      fileTypeIcon(p, r, state, Palette::xlsxGreen, "XLSX", true);
                  });
        out.image(SkinImages::kListCsv, stateFile(state), QSizeF(36, 36),
                  [&](QPainter& p, const QRectF& r) {
                      fileTypeIcon(p, r, state, Palette::csvBlue, "CSV", true);
                  });
        out.image(SkinImages::kListSearch, stateFile(state), QSizeF(14, 14),
                  [&](QPainter& p, const QRectF& r) {
                      QColor ink = state == State::Normal  ? Palette::glyph
                                   : state == State::Hover ? Palette::accent
                                   : state == State::Down  ? Palette::accentDown
                                                           : Palette::disabledGlyph;
                      // The lens is tinted only on hover and down; an invalid colour leaves it
                      // hollow in the other states.
                      QColor lens = state == State::Hover  ? Palette::accentTint
                                    : state == State::Down ? Palette::accentTintStrong
                                                           : QColor();
                      glyphMagnifier(p, r, ink, lens);
                  });
    }

    const char* status = SkinImages::kListStatus;
    // The waiting, success, failure and spinner icons are 14 x 14 design units.
    const QSizeF icon(14, 14);
    out.image(status, SkinImages::kStatusWaiting, icon,
              [](QPainter& p, const QRectF& r) { glyphClock(p, r, QColor(154, 161, 169)); });
    out.image(status, SkinImages::kStatusSuccess, icon, [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::success);
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        glyphCheck(p, r, Palette::white, 2.0);
    });
    out.image(status, SkinImages::kStatusFailure, icon, [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::danger);
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        glyphCross(p, r, Palette::white, 2.0, 5);
    });
    // The spinner: a light track and an accent arc that turns by 60 degrees per frame.
    for (int frame = 0; frame < SkinImages::kStatusFrameCount; ++frame) {
        // Frame files are numbered from one: frame 0 is written as 1.png, frame 1 as 2.png, and so
        // on.
        std::string file = std::to_string(frame + 1) + ".png";
        // `frame` is captured by value, so each drawing keeps its own frame number.
        out.image(status, file.c_str(), icon, [frame](QPainter& p, const QRectF& r) {
            QRectF ring = r.adjusted(1.8, 1.8, -1.8, -1.8);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Palette::accentTintStrong, 2.2));
            p.drawEllipse(ring);
            QPen arc(Palette::accent, 2.2);
            arc.setCapStyle(Qt::RoundCap);
            p.setPen(arc);
            // The start angle moves 60 degrees clockwise per frame: frame 0 starts at 90 (twelve
            // o'clock), frame 1 at 30, and frame 2 at -30. Each arc covers 110 degrees clockwise.
            p.drawArc(ring, (90 - frame * 60) * 16, -110 * 16);
        });
    }
}

void renderEmptyViewAndPrompt(Renderer& out)
{
    const char* folder = SkinImages::kNoItemAddFiles;
    const QSizeF size(150, 38);
    const std::pair<const char*, State> sets[] = {{SkinImages::kNoItemNormal, State::Normal},
                                                  {SkinImages::kNoItemHover, State::Hover},
                                                  {SkinImages::kNoItemDown, State::Down}};
    for (const auto& [file, state] : sets) {
        // A C++17 lambda cannot capture a structured binding, so the state is copied into a plain
        // variable first.
        State s = state;
        out.image(folder, file, size, [s](QPainter& p, const QRectF& r) {
            // The empty view's button uses rounder corners (radius 8) than the status buttons.
            flatButton(p, r, s, ButtonStyle::Primary, glyphPlus, false, 8);
        });
    }
    out.image(SkinImages::kDefaultEye, QSizeF(64, 64), [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(236, 238, 241));
        // A pale disc with a 2-unit margin, and the eye drawn in the middle 36 x 36 square.
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
        glyphEye(p, r.adjusted(14, 14, -14, -14), QColor(168, 175, 184));
    });
    out.image(SkinImages::kDecryptBackground, QSizeF(450, 215), [](QPainter& p, const QRectF& r) {
        p.fillRect(r, Palette::white);
        // The top 72 units fade from pale blue to white, and a 3-unit accent line runs along the
        // very top.
        QLinearGradient band(r.topLeft(), QPointF(r.left(), r.top() + 72));
        band.setColorAt(0, QColor(236, 244, 250));
        band.setColorAt(1, QColor(255, 255, 255));
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 72), band);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 3), Palette::accent);
        QRectF badge(r.left() + 20, r.top() + 20, 36, 36);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::accentTint);
        p.drawEllipse(badge);
        // The badge is 36 across. Insetting by 9 on the sides and by 8 above and 10 below leaves
        // an 18 x 18 box for the lock, one unit above the badge's centre.
        glyphLock(p, badge.adjusted(9, 8, -9, -10), Palette::accent);
    });
}

void renderShadows(Renderer& out)
{
    // Depth 10; the top and bottom strips are 20 longer than the window's width and carry
    // the rounded corners at both ends, the side strips run along the window's height.
    const qreal depth = 10;
    const qreal strongest = 60; // alpha next to the window
    // A quadratic fall-off over the shadow's depth. Distance 0 gives alpha 60, distance 5 gives t
    // = 0.5 and 60 x 0.25 = 15, and distance 10 or more gives 0 (qBound clamps beyond the depth).
    auto alphaAt = [&](qreal distance) {
        qreal t = qBound(0.0, 1.0 - distance / depth, 1.0);
        return static_cast<int>(std::lround(strongest * t * t));
    };
    // Horizontal strips are 785 x 10, the window width plus the depth at each end; vertical strips
    // are 10 x 572. windowAfter means the window lies after the strip along its axis: below the
    // top strip and to the right of the left strip.
    auto strip = [&](const char* file, bool horizontal, bool windowAfter) {
        QSizeF size = horizontal ? QSizeF(765 + 2 * depth, depth) : QSizeF(depth, 572);
        // Captures by reference, including strip's own arguments; image() runs the drawing before
        // strip returns.
        out.image(SkinImages::kShadow, file, size, [&](QPainter& p, const QRectF& r) {
            if (!horizontal) {
                QLinearGradient g(r.left(), 0, r.right(), 0);
                for (int i = 0; i <= 10; ++i) {
                    qreal d = i * depth / 10;
                    // Stop i carries the alpha for i units from the window. windowAfter mirrors
                    // the positions so the dark end faces the window, which makes the left strip
                    // darkest at its right edge.
                    g.setColorAt(windowAfter ? 1 - i / 10.0 : i / 10.0,
                                 QColor(0, 0, 0, alphaAt(d)));
                }
                p.fillRect(r, g);
                return;
            }
            // The straight part leaves out the two end squares, which get the rounded corners.
            QRectF middle(r.left() + depth, r.top(), r.width() - 2 * depth, depth);
            QLinearGradient g(0, r.top(), 0, r.bottom());
            for (int i = 0; i <= 10; ++i) {
                qreal d = i * depth / 10;
                g.setColorAt(windowAfter ? 1 - i / 10.0 : i / 10.0, QColor(0, 0, 0, alphaAt(d)));
            }
            p.fillRect(middle, g);
            // Corners: quarter circles centred on the window's corners.
            const qreal edgeY = windowAfter ? r.bottom() : r.top();
            const QPointF centres[] = {QPointF(r.left() + depth, edgeY),
                                       QPointF(r.right() - depth, edgeY)};
            const QRectF boxes[] = {QRectF(r.left(), r.top(), depth, depth),
                                    QRectF(r.right() - depth, r.top(), depth, depth)};
            for (int c = 0; c < 2; ++c) {
                // A radial gradient centred on the window's corner, with radius equal to the
                // depth, fills each end square. Alpha falls with the distance from the corner and
                // meets the straight part's gradient at the square's inner edge.
                QRadialGradient rg(centres[c], depth);
                for (int i = 0; i <= 10; ++i) {
                    rg.setColorAt(i / 10.0, QColor(0, 0, 0, alphaAt(i * depth / 10)));
                }
                p.fillRect(boxes[c], rg);
            }
        });
    };
    strip(SkinImages::kShadowUp, true, true);
    strip(SkinImages::kShadowDown, true, false);
    strip(SkinImages::kShadowLeft, false, true);
    strip(SkinImages::kShadowRight, false, false);
}

// The application icon: a spreadsheet sheet with a blue header band and a green table, on a
// rounded plate in the accent colour.
void drawAppIcon(QPainter& p, const QRectF& r)
{
    // In the 256-unit design the plate is a 232 square with corner radius 44, shaded diagonally
    // from the lighter to the darker accent.
    QRectF plate = r.adjusted(12, 12, -12, -12);
    QLinearGradient g(plate.topLeft(), plate.bottomRight());
    g.setColorAt(0, Palette::accentHover);
    g.setColorAt(1, Palette::accentDown);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(plate, 44, 44);
    // The page.
    QRectF page(plate.left() + 46, plate.top() + 30, plate.width() - 92, plate.height() - 60);
    p.setBrush(Palette::white);
    p.drawRoundedRect(page, 10, 10);
    // The table: a header row and a grid.
    QRectF table = page.adjusted(16, 22, -16, -22);
    const int rows = 5;
    const int columns = 3;
    const qreal rowHeight = table.height() / rows;
    p.setBrush(Palette::xlsxGreen);
    p.drawRect(QRectF(table.left(), table.top(), table.width(), rowHeight));
    p.setPen(QPen(QColor(196, 214, 204), 3));
    p.setBrush(Qt::NoBrush);
    // A line under each row; the last one falls on the table's bottom edge, which drawRect strokes
    // again.
    for (int row = 1; row <= rows; ++row) {
        qreal y = table.top() + row * rowHeight;
        p.drawLine(QPointF(table.left(), y), QPointF(table.right(), y));
    }
    for (int column = 1; column < columns; ++column) {
        qreal x = table.left() + column * table.width() / columns;
        // The column lines start below the header, so the green header stays unbroken.
        p.drawLine(QPointF(x, table.top() + rowHeight), QPointF(x, table.bottom()));
    }
    p.drawRect(table);
}

// The icon inside the window, and the desktop's icons at their exact sizes
// (AppIcon/hicolor/NxN/apps/tablewright.png, installed into the icon theme).
void renderAppIcon(Renderer& out)
{
    // The in-window icon goes through image() and so is checked against the list; the theme icons
    // come from the same 256-unit drawing at their exact sizes.
    out.image(WindowResources::kAppIcon, QSizeF(256, 256), drawAppIcon);
    for (int side : {16, 32, 48, 64, 128, 256, 512}) {
        // arg fills both %1 markers with the side, so 48 gives
        // "AppIcon/hicolor/48x48/apps/tablewright.png".
        out.exactImage(QStringLiteral("AppIcon/hicolor/%1x%1/apps/tablewright.png").arg(side), side,
                       256, drawAppIcon);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Text needs a font database, which needs a GUI application; no display is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Set only when the variable is empty, so a platform chosen by the caller is kept. This
        // must happen before QGuiApplication is constructed, because the platform is picked then.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Built before the argument check because QGuiApplication takes argc by reference and removes
    // the Qt options it recognises, which leaves only the program's own arguments.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_images OUTPUT_FOLDER\n");
        // Status 2 marks a usage error, distinct from status 1 for rendering problems.
        return 2;
    }
    // The path is decoded in the system's local 8-bit encoding.
    Renderer out(QString::fromLocal8Bit(argv[1]));
    // Every image set is drawn even after a write has failed, so one run reports all problems.
    renderCaption(out);
    renderMenus(out);
    renderStatusButtons(out);
    renderOptionButtons(out);
    renderChecks(out);
    renderComboBox(out);
    renderList(out);
    renderEmptyViewAndPrompt(out);
    renderShadows(out);
    renderAppIcon(out);

    bool complete = true;
    // Each path in the list must appear in written(); every missing one is reported by name.
    for (const std::string& path : SkinImages::allImagePaths()) {
        if (out.written().count(path) == 0) {
            std::fprintf(stderr, "render_images: nothing draws %s\n", path.c_str());
            complete = false;
        }
    }
    // Exits with 1 if any save failed or any listed image went undrawn, and 0 otherwise.
    return out.failed() || !complete ? 1 : 0;
}
