// The interface images: every path the controls use resolves to a drawn image, the states
// of each set differ visibly, and the image cache keeps pixels per file without rereading.
#include "GuiTestSupport.h"

#include "gui/CSkinControl.h"
#include "gui/SkinImages.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using GuiTestSupport::visiblyDifferent;

class SkinImagesTests : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test: restores the built images' folder, which missingFilesGiveNoImage and
    // the cache test both change, and empties the pixmap cache so images read in one test don't
    // carry into the next.
    void init()
    {
        GuiTestSupport::useBuiltImages();
        QPixmapCache::clear();
    }

    void everyImageResolves()
    {
        // The set catches repeated paths. Its final size must equal 15 + 8 + 18 + 12 + 12 + 10 + 2
        // + 3 + 12 + 4 + 9 + 9 + 3 + 1 + 1 + 4 = 123, so adding or dropping any image path changes
        // this total.
        std::set<std::string> seen;
        // Each path must be new to the set, relative and rooted at Resources.bundle/Images/,
        // written with forward slashes only, and must load to a non-null pixmap from the built
        // folder. The path itself serves as the failure message.
        for (const std::string& path : SkinImages::allImagePaths()) {
            QVERIFY2(seen.insert(path).second, path.c_str());
            QVERIFY2(path.rfind("Resources.bundle/Images/", 0) == 0, path.c_str());
            QVERIFY2(path.find('\\') == std::string::npos, path.c_str());
            QVERIFY2(!CSkinControl::image(QString::fromStdString(path)).isNull(), path.c_str());
        }
        // 5 caption sets x 3, 8 caption menu files, 4 status sets x 4 + 2 cancel images,
        // 3 option sets x 4, check box, radio, OK x 4, 10 drop-down parts, 2 row backgrounds,
        // PDF 3, xlsx/csv/search 3 x 4, remove 4, 9 status icons, 9 list menu files,
        // 3 empty-view images, the eye, the prompt background and 4 shadows.
        QCOMPARE(seen.size(),
                 size_t(15 + 8 + 18 + 12 + 12 + 10 + 2 + 3 + 12 + 4 + 9 + 9 + 3 + 1 + 1 + 4));
    }

    // Two spellings of the preference button's normal image must give equal pixels and resolve to
    // one file path: the ready-made constant, and the path built by SkinImages::path.
    void doubledSeparatorReadsTheSameFile()
    {
        QPixmap doubled = CSkinControl::image(QLatin1String(SkinImages::kOptionPreferenceNormal));
        QPixmap single = CSkinControl::image(QString::fromStdString(
            SkinImages::path(SkinImages::kOptionPreference, SkinImages::kNormal)));
        QVERIFY(!doubled.isNull());
        QCOMPARE(doubled.toImage(), single.toImage());
        QCOMPARE(CSkinControl::imageFilePath(QLatin1String(SkinImages::kOptionPreferenceNormal)),
                 CSkinControl::imageFilePath(QString::fromStdString(
                     SkinImages::path(SkinImages::kOptionPreference, SkinImages::kNormal))));
    }

    // Each row names the state images of one control set, and the test then requires every pair
    // within a row to look different.
    void statesOfEverySetDiffer_data()
    {
        QTest::addColumn<QStringList>("files");
        // set joins the folder with each name through SkinImages::path, keeping the given order,
        // and turns the results into QStrings.
        auto set = [](const char* folder, std::initializer_list<const char*> names) {
            QStringList files;
            for (const char* name : names) {
                files << QString::fromStdString(SkinImages::path(folder, name));
            }
            return files;
        };
        const auto three = {SkinImages::kNormal, SkinImages::kHover, SkinImages::kDown};
        const auto four = {SkinImages::kNormal, SkinImages::kHover, SkinImages::kDown,
                           SkinImages::kDisabled};
        QTest::newRow("caption exit") << set(SkinImages::kCaptionExit, three);
        QTest::newRow("caption max") << set(SkinImages::kCaptionMax, three);
        QTest::newRow("caption restore") << set(SkinImages::kCaptionRestore, three);
        QTest::newRow("caption min") << set(SkinImages::kCaptionMin, three);
        QTest::newRow("caption option") << set(SkinImages::kCaptionOption, three);
        QTest::newRow("add files") << set(SkinImages::kStatusAddFiles, four);
        QTest::newRow("remove") << set(SkinImages::kStatusRemove, four);
        QTest::newRow("clean all") << set(SkinImages::kStatusCleanAll, four);
        // The convert states and the two cancel images share one folder and one row, so all six
        // are compared with each other.
        QTest::newRow("convert and cancel")
            << set(SkinImages::kStatusConvert,
                   {SkinImages::kNormal, SkinImages::kHover, SkinImages::kDown,
                    SkinImages::kDisabled, SkinImages::kCancel, SkinImages::kCancelDisabled});
        QTest::newRow("browse") << set(SkinImages::kOptionBrowse, four);
        QTest::newRow("reveal") << set(SkinImages::kOptionReveal, four);
        QTest::newRow("preference") << set(SkinImages::kOptionPreference, four);
        QTest::newRow("check box") << set(SkinImages::kCheckBox, four);
        QTest::newRow("radio") << set(SkinImages::kRadio, four);
        QTest::newRow("settings ok") << set(SkinImages::kSettingsOk, four);
        // The drop-down frame and arrow images share the kComboBox folder but form separate rows.
        // Frames are therefore compared only with frames, and arrows only with arrows.
        QTest::newRow("drop-down frame") << set(
            SkinImages::kComboBox, {SkinImages::kComboFrameNormal, SkinImages::kComboFrameDown,
                                    SkinImages::kComboFrameFocus});
        QTest::newRow("drop-down arrow") << set(
            SkinImages::kComboBox, {SkinImages::kComboArrowNormal, SkinImages::kComboArrowHighlight,
                                    SkinImages::kComboArrowDown, SkinImages::kComboArrowDisabled});
        QTest::newRow("list pdf") << set(SkinImages::kListPdf, three);
        QTest::newRow("list xlsx") << set(SkinImages::kListXlsx, four);
        QTest::newRow("list csv") << set(SkinImages::kListCsv, four);
        QTest::newRow("list search") << set(SkinImages::kListSearch, four);
        QTest::newRow("list remove") << set(SkinImages::kListRemove, four);
        // The six numbered files sit in one row with the three named status icons, so all nine
        // must differ pairwise.
        QTest::newRow("status icons")
            << set(SkinImages::kListStatus, {SkinImages::kStatusWaiting, SkinImages::kStatusSuccess,
                                             SkinImages::kStatusFailure, "1.png", "2.png", "3.png",
                                             "4.png", "5.png", "6.png"});
        QTest::newRow("empty view")
            << set(SkinImages::kNoItemAddFiles,
                   {SkinImages::kNoItemNormal, SkinImages::kNoItemHover, SkinImages::kNoItemDown});
        // The row backgrounds are ready-made constants rather than folder-and-name pairs, so they
        // bypass set.
        QTest::newRow("row backgrounds") << QStringList{
            QLatin1String(SkinImages::kListRowHover), QLatin1String(SkinImages::kListRowSelected)};
    }

    // Compares every pair once, with i before j. A row of 4 states makes 6 comparisons, and the 9
    // status icons make 36. Images of different sizes count as differing in every pixel.
    void statesOfEverySetDiffer()
    {
        QFETCH(QStringList, files);
        for (int i = 0; i < files.size(); ++i) {
            // Image a is read once for each i and reused for every later j.
            QImage a = CSkinControl::image(files[i]).toImage();
            for (int j = i + 1; j < files.size(); ++j) {
                QImage b = CSkinControl::image(files[j]).toImage();
                QVERIFY2(visiblyDifferent(a, b),
                         qPrintable(files[i] + QLatin1String(" looks like ") + files[j]));
            }
        }
    }

    // With an empty application folder nothing resolves, and an empty path gives no image either.
    // drawImage reports false and leaves the canvas untouched.
    void missingFilesGiveNoImage()
    {
        QTemporaryDir empty;
        CSkinControl::setApplicationFolder(empty.path());
        QVERIFY(CSkinControl::image(QLatin1String(SkinImages::kDefaultEye)).isNull());
        QVERIFY(CSkinControl::image(QString()).isNull());
        // The canvas starts white, so any painting would change pixel (5, 5).
        QImage canvas(10, 10, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        QVERIFY(!CSkinControl::drawImage(painter, QRectF(0, 0, 10, 10),
                                         QLatin1String(SkinImages::kDefaultEye)));
        // Ending the painter finishes its work before the pixel is read.
        painter.end();
        QCOMPARE(canvas.pixel(5, 5), qRgb(255, 255, 255));
    }

    // The steps depend on their order: miss, copy, read, delete, read again, then switch folders.
    void cacheKeepsPixelsPerFolderAndPicksUpNewFiles()
    {
        const QString eye = QLatin1String(SkinImages::kDefaultEye);
        const QString built = QStringLiteral(TW_GUI_APPLICATION_FOLDER);
        QTemporaryDir first;
        QTemporaryDir second;
        // QFile::copy and QImage::save do not create directories, so the NoItemUI folder is made
        // in both temporary roots first.
        QVERIFY(QDir().mkpath(first.filePath(QStringLiteral("Resources.bundle/Images/NoItemUI"))));
        QVERIFY(QDir().mkpath(second.filePath(QStringLiteral("Resources.bundle/Images/NoItemUI"))));

        // A folder without the file: nothing, and nothing remembered.
        CSkinControl::setApplicationFolder(first.path());
        // This miss must not be remembered, or the read after the copy would still come back null.
        QVERIFY(CSkinControl::image(eye).isNull());
        QVERIFY(QFile::copy(built + QLatin1Char('/') + eye, first.filePath(eye)));
        QPixmap fromFirst = CSkinControl::image(eye);
        QVERIFY(!fromFirst.isNull());

        // Once read, the pixels stay without the file.
        QVERIFY(QFile::remove(first.filePath(eye)));
        // The file is gone by now, so equal pixels can only come from what was kept after the
        // first read.
        QCOMPARE(CSkinControl::image(eye).toImage(), fromFirst.toImage());

        // Another folder with another picture at the same path gets its own pixels.
        QImage other(8, 8, QImage::Format_ARGB32);
        // The red picture is saved under the same relative path in the second folder. After the
        // switch, the reported size must be that of this 8 by 8 picture, not of the pixels kept
        // from the first folder.
        other.fill(Qt::red);
        QVERIFY(other.save(second.filePath(eye)));
        CSkinControl::setApplicationFolder(second.path());
        QCOMPARE(CSkinControl::image(eye).size(), QSize(8, 8));
    }
};

QTEST_MAIN(SkinImagesTests)
#include "SkinImagesTests.moc"
