/*
 * The preferences dialog: a thread-count list, DPI and JPEG quality lists with hints, and two
 * check boxes, all at scaled design positions. It loads the stored preferences on construction and
 * treats a missing settings file as a first start, which selects the automatic thread count. On OK
 * it writes what is shown back before accepting. The thread list is the one whose entry data
 * differs from its position, so it is read and selected by data, while the others go by index.
 */
#include "gui/Dlg_Setting.h"

#include "WindowWidgets_private.h"
#include "app/ConversionProgress.h"
#include "engine/KSPDFConverterMultiThread.h"
#include "gui/CSkinComboBox.h"

#include <QFileInfo>

using namespace WindowWidgets;

namespace
{
QString threadCountText(int threads)
{
    // Singular only for one: 1 gives "1 thread", 4 gives "4 threads".
    return threads == 1 ? QStringLiteral("1 thread") : QStringLiteral("%1 threads").arg(threads);
}

constexpr int kWidth = 430;
constexpr int kHeight = 372;
} // namespace

Dlg_Setting::Dlg_Setting(AppSettings settings, qreal scaleX, qreal scaleY, QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings))
{
    setUpDialog(this, QStringLiteral("Preferences"),
                scaled(scaleX, scaleY, 0, 0, kWidth, kHeight).size());
    auto at = [scaleX, scaleY](int x, int y, int width, int height) {
        return scaled(scaleX, scaleY, x, y, width, height);
    };

    QLabel* heading = makeLabel(this, QStringLiteral("General Settings"), at(24, 16, 380, 30));
    heading->setFont(headingFont(font(), scaleX));

    // All three lists share one column at x 236, 170 units wide, each placed 2 units above its
    // label.
    auto list = [&](int y) { return makeSettingsList(this, at(236, y, 170, 26), scaleX, scaleY); };
    makeLabel(this, QStringLiteral("Conversion threads:"), at(24, 64, 210, 22));
    m_threads = list(62);
    // First the default, which follows the processor; then each count the converter takes.
    m_threads->addEntry(
        QStringLiteral("All cores (%1)").arg(ConversionProgress::automaticThreadCount()),
        ConversionProgress::kAutomaticThreads);
    m_threads->setToolTip(QStringLiteral("By default as many pages are converted at once as "
                                         "the processor has cores"));
    // Each count is stored as count minus one, so "1 thread" has data 0 and sits at position 1,
    // after the automatic entry.
    for (int threads = 1; threads <= KSPDFConverterMultiThread::kMaxThreadCount; ++threads) {
        m_threads->addEntry(threadCountText(threads), threads - 1);
    }
    makeLabel(this,
              QStringLiteral("Multiple threads can reduce conversion time, but it will consume "
                             "more CPU resources"),
              at(24, 92, 390, 34), LabelStyle::Hint)
        ->setWordWrap(true);

    makeLabel(this, QStringLiteral("Image Element DPI:"), at(24, 138, 210, 22));
    m_resolution = list(136);
    const int resolutions[] = {36, 48, 72, 96, 120, 144, 216, 300, 600};
    for (int i = 0; i < 9; ++i) {
        // Position 5, 144 dpi, carries the default mark, and each entry's data equals its
        // position.
        m_resolution->addEntry(i == 5 ? QStringLiteral("%1 dpi (Default)").arg(resolutions[i])
                                      : QStringLiteral("%1 dpi").arg(resolutions[i]),
                               i);
    }
    makeLabel(this, QStringLiteral("Reducing DPI will decrease file size and lower image quality"),
              at(24, 166, 390, 18), LabelStyle::Hint);

    makeLabel(this, QStringLiteral("Image Element Quality - JPEG only:"), at(24, 196, 210, 22));
    m_quality = list(194);
    const double qualities[] = {0.30, 0.60, 0.83, 0.92, 1.0};
    for (int i = 0; i < 5; ++i) {
        // The factor is shown as a whole percentage, so 0.83 gives "83%"; position 3, 92%, is
        // marked as the default.
        const QString percent = QString::asprintf("%0.0f%%", 100 * qualities[i]);
        m_quality->addEntry(
            i == 3 ? QString::asprintf("%0.0f%% (Default)", 100 * qualities[i]) : percent, i);
    }
    makeLabel(this, QStringLiteral("The higher quality of the image, the larger the file size"),
              at(24, 224, 390, 18), LabelStyle::Hint);

    auto check = [&](int y, const QString& text) {
        return makeCheckBox(this, text, at(24, y, 16, 16), at(48, y - 1, 300, 18), scaleX, scaleY);
    };
    m_annotations = check(262, QStringLiteral("Convert PDF annotations"));
    m_openFile = check(290, QStringLiteral("Open file after conversion"));

    m_ok = makeBlueButton(this, QStringLiteral("OK"),
                          at(kWidth - 24 - 96, kHeight - 20 - 32, 96, 32), scaleX, scaleY);
    connect(m_ok, &QAbstractButton::clicked, this, &Dlg_Setting::accept);

    const Preferences stored = m_settings.loadPreferences();
    // A stored count the list does not have reads as the default, and so does a settings
    // file that does not exist yet (a first start).
    const bool firstStart = !QFileInfo::exists(QString::fromStdString(m_settings.filePath()));
    // findData returns -1 for a stored value not in the list, which then selects position 0, the
    // automatic entry; a stored 3 selects "4 threads".
    const int threads = m_threads->findData(firstStart ? ConversionProgress::kAutomaticThreads
                                                       : stored.threadMaxIndex);
    m_threads->setCurrentIndex(threads >= 0 ? threads : 0);
    selectStoredIndex(m_resolution, stored.imageDPIIndex);
    selectStoredIndex(m_quality, stored.imageQualityIndex);
    m_annotations->setTicked(stored.parseAnnotations);
    m_openFile->setTicked(stored.openFileAfterConversion);
}

Dlg_Setting::~Dlg_Setting() = default;

Preferences Dlg_Setting::shownPreferences() const
{
    Preferences shown;
    // The thread value comes from the entry data, either the automatic marker or count minus one,
    // while the other lists store their position.
    shown.threadMaxIndex = m_threads->currentData().toInt();
    shown.imageDPIIndex = m_resolution->currentIndex();
    shown.imageQualityIndex = m_quality->currentIndex();
    shown.parseAnnotations = m_annotations->isTicked();
    shown.openFileAfterConversion = m_openFile->isTicked();
    return shown;
}

void Dlg_Setting::accept()
{
    // Saving happens only on accept, so a rejected dialog leaves the stored preferences untouched.
    m_settings.savePreferences(shownPreferences());
    QDialog::accept();
}

void Dlg_Setting::keyPressEvent(QKeyEvent* event)
{
    // Keys the shared helper does not take go to QDialog.
    if (!WindowWidgets::handleDialogKey(this, event, m_ok)) {
        QDialog::keyPressEvent(event);
    }
}
