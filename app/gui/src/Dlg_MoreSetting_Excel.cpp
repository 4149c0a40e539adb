/*
 * A dialog for the Excel output options. It builds two radio buttons, three option lists and a
 * check box at scaled design positions, and fills them from the stored Excel settings. On OK it
 * reads the shown state back and saves it before accepting. Each list entry's data is its
 * position, counting from 0, so current indices map straight to the stored values.
 */
#include "gui/Dlg_MoreSetting_Excel.h"

#include "WindowWidgets_private.h"
#include "gui/CSkinComboBox.h"

using namespace WindowWidgets;

namespace
{
constexpr int kWidth = 440;
constexpr int kHeight = 392;
} // namespace

Dlg_MoreSetting_Excel::Dlg_MoreSetting_Excel(AppSettings settings, qreal scaleX, qreal scaleY,
                                             QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings))
{
    setUpDialog(this, QStringLiteral("Settings"),
                scaled(scaleX, scaleY, 0, 0, kWidth, kHeight).size());
    auto at = [scaleX, scaleY](int x, int y, int width, int height) {
        return scaled(scaleX, scaleY, x, y, width, height);
    };

    QLabel* heading =
        makeLabel(this, QStringLiteral("Advanced Options of Excel:"), at(24, 16, 390, 30));
    heading->setFont(headingFont(font(), scaleX));

    makeLabel(this, QStringLiteral("Output Format Style:"), at(24, 60, 390, 20),
              LabelStyle::Heading);
    // Each radio pairs a 16-unit button with a text label placed 24 units to its right and one
    // unit higher.
    auto radio = [&](int x, int y, const QString& text) {
        CButtonST* button =
            makeButton(this, CButtonST::RadioButton, at(x, y, 16, 16), scaleX, scaleY);
        button->setImageFolder(QLatin1String(SkinImages::kRadio));
        new LabelClick(makeLabel(this, text, at(x + 24, y - 1, 170, 18)), button);
        return button;
    };
    m_keep = radio(24, 88, QStringLiteral("Keep Original Formatting"));
    m_retain = radio(232, 88, QStringLiteral("Retain Data Structure"));

    // Entries get data 0, 1, 2 and so on in the order given, matching their list positions.
    auto list = [&](int y, std::initializer_list<const char*> entries) {
        CSkinComboBox* box = makeSettingsList(this, at(190, y, 226, 26), scaleX, scaleY);
        int value = 0;
        for (const char* entry : entries) {
            box->addEntry(QString::fromUtf8(entry), value++);
        }
        return box;
    };
    makeLabel(this, QStringLiteral("Number recognition"), at(24, 122, 390, 20),
              LabelStyle::Heading);
    makeLabel(this, QStringLiteral("Thousand Separator"), at(24, 150, 160, 20));
    // The list's y sits 3 units above its label's y, so the 26-high box and the 20-high label
    // share a centre at 160.
    m_separator = list(147, {"Automatic detection", "Separate By Comma(,)", "Separate By Dot(.)",
                             "Separate By Blank( )", "Separate By Apostrophe(')"});

    makeLabel(this, QStringLiteral("Table Cell:"), at(24, 186, 390, 20), LabelStyle::Heading);
    makeLabel(this, QStringLiteral("Overlap Text"), at(24, 214, 160, 20));
    m_overlap = list(211, {"Automatic", "Merge into one cell", "Split into multiple cells"});

    makeLabel(this, QStringLiteral("Excel Sheet:"), at(24, 250, 390, 20), LabelStyle::Heading);
    makeLabel(this, QStringLiteral("How to create Sheet"), at(24, 278, 160, 20));
    m_sheets = list(275, {"Each sheet per PDF page", "Merge all pages to 1 sheet by row",
                          "Merge all pages to 1 sheet by column"});

    m_openFile = makeCheckBox(this, QStringLiteral("Open file after conversion"),
                              at(24, 318, 16, 16), at(48, 317, 250, 18), scaleX, scaleY);

    // OK sits 24 from the right and 20 from the bottom: x = 440 - 24 - 96 = 320, y = 392 - 20 - 32
    // = 340.
    m_ok = makeBlueButton(this, QStringLiteral("OK"),
                          at(kWidth - 24 - 96, kHeight - 20 - 32, 96, 32), scaleX, scaleY);
    connect(m_ok, &QAbstractButton::clicked, this, &Dlg_MoreSetting_Excel::accept);

    const ExcelSettings stored = m_settings.loadExcelSettings();
    // A stored style other than 0 or 1 leaves both radios unticked.
    m_keep->setTicked(stored.formatStyle == 0);
    m_retain->setTicked(stored.formatStyle == 1);
    selectStoredIndex(m_separator, stored.thousandSeparator);
    selectStoredIndex(m_overlap, stored.overlapText);
    selectStoredIndex(m_sheets, stored.createSheets);
    m_openFile->setTicked(stored.openFileAfterConversion);
}

Dlg_MoreSetting_Excel::~Dlg_MoreSetting_Excel() = default;

ExcelSettings Dlg_MoreSetting_Excel::shownSettings() const
{
    ExcelSettings shown;
    // Only two styles exist: anything but Keep reads as 1, including when neither radio is ticked.
    shown.formatStyle = m_keep->isTicked() ? 0 : 1;
    shown.thousandSeparator = m_separator->currentIndex();
    shown.overlapText = m_overlap->currentIndex();
    shown.createSheets = m_sheets->currentIndex();
    shown.openFileAfterConversion = m_openFile->isTicked();
    return shown;
}

void Dlg_MoreSetting_Excel::accept()
{
    // Saving happens only on accept, so a rejected dialog leaves the stored settings as they were.
    m_settings.saveExcelSettings(shownSettings());
    QDialog::accept();
}

void Dlg_MoreSetting_Excel::keyPressEvent(QKeyEvent* event)
{
    if (!WindowWidgets::handleDialogKey(this, event, m_ok)) {
        QDialog::keyPressEvent(event);
    }
}
