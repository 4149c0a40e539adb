/*
 * Wraps Qt file dialogs for picking PDF files and a folder, and remembers the folder of the last
 * PDF choice.
 */
#include "gui/QtFileChooser.h"

#include <QFileDialog>
#include <QFileInfo>

QStringList QtFileChooser::choosePdfFiles(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QStringLiteral("PDF Files(*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (!m_lastFolder.isEmpty()) {
        dialog.setDirectory(m_lastFolder);
    }
    // Cancelling returns an empty list and keeps the remembered folder.
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    QStringList files = dialog.selectedFiles();
    if (!files.isEmpty()) {
        // The next dialog opens in the folder of the first chosen file.
        m_lastFolder = QFileInfo(files.first()).absolutePath();
    }
    return files;
}

QString QtFileChooser::chooseFolder(QWidget* parent, const QString& title,
                                    const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(parent, title, startFolder, QFileDialog::ShowDirsOnly);
}
