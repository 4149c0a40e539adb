// QtFileChooser: the system's open-file dialog and folder picker.
#pragma once

#include "gui/FileChooser.h"

class QtFileChooser : public FileChooser
{
public:
    // Several files, filter "PDF Files(*.pdf)", starting in the folder of the last choice.
    QStringList choosePdfFiles(QWidget* parent) override;
    // A folder picker titled `title`.
    QString chooseFolder(QWidget* parent, const QString& title,
                         const QString& startFolder) override;

private:
    QString m_lastFolder;
};
