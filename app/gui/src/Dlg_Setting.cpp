#include "gui/Dlg_Setting.h"

#include "WindowWidgets_private.h"
#include "gui/CSkinComboBox.h"

using namespace WindowWidgets;

namespace
{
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

    QLabel* heading = makeLabel(this, QStringLiteral("General Setting"), at(24, 16, 380, 30));
    heading->setFont(headingFont(font(), scaleX));

    auto list = [&](int y) { return makeSettingsList(this, at(236, y, 170, 26), scaleX, scaleY); };
    makeLabel(this, QStringLiteral("Conversion Multi-theads:"), at(24, 64, 210, 22));
    m_threads = list(62);
    for (int threads = 1; threads <= 10; ++threads) {
        m_threads->addEntry(threads == 4 ? QStringLiteral("%1 threads (Default)").arg(threads)
                                         : QStringLiteral("%1 threads").arg(threads),
                            threads - 1);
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
        m_resolution->addEntry(i == 5 ? QStringLiteral("%1 dpi (Default)").arg(resolutions[i])
                                      : QStringLiteral("%1 dpi").arg(resolutions[i]),
                               i);
    }
    makeLabel(this, QStringLiteral("Reducing DPI will decrease file size and lower image quality"),
              at(24, 166, 390, 18), LabelStyle::Hint);

    makeLabel(this, QStringLiteral("Image Elment Qualtiy - JPEG only:"), at(24, 196, 210, 22));
    m_quality = list(194);
    const double qualities[] = {0.30, 0.60, 0.83, 0.92, 1.0};
    for (int i = 0; i < 5; ++i) {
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
    selectStoredIndex(m_threads, stored.threadMaxIndex);
    selectStoredIndex(m_resolution, stored.imageDPIIndex);
    selectStoredIndex(m_quality, stored.imageQualityIndex);
    m_annotations->setTicked(stored.parseAnnotations);
    m_openFile->setTicked(stored.openFileAfterConversion);
}

Dlg_Setting::~Dlg_Setting() = default;

Preferences Dlg_Setting::shownPreferences() const
{
    Preferences shown;
    shown.threadMaxIndex = m_threads->currentIndex();
    shown.imageDPIIndex = m_resolution->currentIndex();
    shown.imageQualityIndex = m_quality->currentIndex();
    shown.parseAnnotations = m_annotations->isTicked();
    shown.openFileAfterConversion = m_openFile->isTicked();
    return shown;
}

void Dlg_Setting::accept()
{
    m_settings.savePreferences(shownPreferences());
    QDialog::accept();
}
